# shellcheck shell=bash
# Running a command in a Debian root (platforms/linux/root.sh makes them) with
# bwrap, as the user who runs it, root or not: the root's folder is the
# command's /, with a /proc and a /dev of its own and the machine's /sys read
# only. Every path under ROOT, ROOT/tmp included, is the same file inside
# (a test puts its files, a sound server its socket, in ROOT/tmp/...). The
# network is shared, so the X server's abstract socket is reached as it is
# outside. The environment is clean. Sourced.
#
#   in_root ROOT [-e NAME=VALUE]... [-C DIR] [-b OUTSIDE=INSIDE]... COMMAND [ARG...]
#                                    runs COMMAND in ROOT with the variables
#                                    NAME=VALUE, in the folder DIR (/ without
#                                    -C), the folders OUTSIDE seen inside as
#                                    INSIDE; its status is COMMAND's, and it
#                                    ends with the caller
#   in_root_check                    fails with one line saying why no root
#                                    can be made or entered here

in_root_check() {
  local setting
  command -v bwrap >/dev/null ||
    { echo "platforms/linux/in_root.sh: bwrap is missing (tools/install-deps.sh linux installs bubblewrap)" >&2; return 1; }
  [ "$(id -u)" -eq 0 ] && return 0
  unshare --user --map-root-user true 2>/dev/null && return 0
  if [ "$(cat /proc/sys/kernel/unprivileged_userns_clone 2>/dev/null)" = 0 ]; then
    setting="kernel.unprivileged_userns_clone is 0 (sysctl -w kernel.unprivileged_userns_clone=1 turns them on)"
  elif [ "$(cat /proc/sys/user/max_user_namespaces 2>/dev/null)" = 0 ]; then
    setting="user.max_user_namespaces is 0 (sysctl -w user.max_user_namespaces=10000 turns them on)"
  else
    setting="unshare --user fails: $(unshare --user --map-root-user true 2>&1 | head -n 1)"
  fi
  echo "platforms/linux/in_root.sh: this machine gives an ordinary user no user namespaces, which the Debian roots need: $setting" >&2
  return 1
}

in_root() {
  local root=$1 env=() binds=() dir=/ option
  shift
  while getopts e:C:b: option; do
    case $option in
      e) env+=("$OPTARG") ;;
      C) dir=$OPTARG ;;
      b) binds+=(--bind "${OPTARG%%=*}" "${OPTARG#*=}") ;;
      *) return 2 ;;
    esac
  done
  shift $((OPTIND - 1))
  OPTIND=1
  bwrap --bind "$root" / --proc /proc --dev /dev --ro-bind /sys /sys --unshare-pid --die-with-parent \
    ${binds[@]+"${binds[@]}"} --chdir "$dir" \
    /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    ${env[@]+"${env[@]}"} "$@"
}
