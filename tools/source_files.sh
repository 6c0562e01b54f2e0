# shellcheck shell=bash
# Sourced: `source_files DIR` writes a tar of the source in DIR to standard
# output, without what .gitignore keeps out of commits (builds, dist/, a
# release being made, node_modules) nor .git: the source as a checkout's
# commit holds it, where there is no git to ask.
source_files() {
  (cd "$1" && tar --exclude='./build*' --exclude=./dist --exclude='./.dist.tmp-*' --exclude=./.git \
    --exclude=node_modules -cf - .)
}
