# Running a command in a Debian root (platforms/linux/root.sh makes them),
# with /proc, /sys and /dev/pts mounted there while it runs, and a clean
# environment. Sourced.
#
#   in_root ROOT COMMAND [ARG...]    runs COMMAND in ROOT (chroot), as root,
#                                    with the variables in IN_ROOT_ENV (an
#                                    array of NAME=VALUE) and in the folder
#                                    IN_ROOT_DIR (/ if unset)
#   in_root_mount ROOT               mounts what a command in ROOT needs
#   in_root_release ROOT             unmounts it (for traps)

in_root_mount() {
  local root=$1
  mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
  mountpoint -q "$root/sys" || mount -t sysfs sysfs "$root/sys"
  mkdir -p "$root/dev/pts"
  mountpoint -q "$root/dev/pts" || mount -t devpts -o newinstance devpts "$root/dev/pts"
}

in_root_release() {
  local root=$1 m
  for m in dev/pts sys proc; do
    if mountpoint -q "$root/$m" 2>/dev/null; then
      umount "$root/$m" || umount -l "$root/$m"
    fi
  done
}

in_root() {
  local root=$1 status=0
  shift
  in_root_mount "$root"
  chroot "$root" env -i -C "${IN_ROOT_DIR:-/}" HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
    ${IN_ROOT_ENV[@]+"${IN_ROOT_ENV[@]}"} "$@" || status=$?
  in_root_release "$root"
  return $status
}
