# shellcheck shell=bash
# Sourced by scripts/check-deb and scripts/check-fresh: a fresh Debian 12 root made by
# debootstrap (minbase, bookworm, nothing else), from the machine's own Debian mirror.

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# The mirror of this machine's apt sources that carries bookworm's main component: the first
# "deb" line of sources.list or URIs of a deb822 .sources file (security and updates left out).
apt_mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
           if ($(i + 1) == "bookworm") { print $i; exit } }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         /(^|\n)Types:[^\n]*deb( |$|\n)/ && /(^|\n)Suites:[^\n]* bookworm( |$|\n)/ {
           for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { split($i, u, " "); print u[2]; exit } }' \
      "$file"
  done
}

# fresh_root DIR [MIRROR]: debootstraps Debian 12 into DIR; the mirror is the argument, or
# this machine's (apt_mirror).
fresh_root() {
  local root=$1 mirror=${2:-}
  [[ -n "$mirror" ]] || mirror=$(apt_mirror | head -n 1)
  [[ -n "$mirror" ]] || { echo "no Debian mirror in this machine's apt sources: give one" >&2; return 1; }
  echo "Debian 12 root in $root from $mirror"
  # Its top is the root's "/", which every user must be able to pass (mktemp makes it 0700).
  "${sudo[@]}" chmod 755 "$root"
  "${sudo[@]}" debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
  "${sudo[@]}" cp /etc/resolv.conf "$root/etc/resolv.conf"
}

# Removes the root, and what was mounted in it.
remove_fresh_root() {
  local root=$1 point
  for point in dev/shm dev/pts dev proc sys; do
    mountpoint -q "$root/$point" 2>/dev/null && "${sudo[@]}" umount -l "$root/$point"
  done
  "${sudo[@]}" rm -rf --one-file-system "$root"
}
