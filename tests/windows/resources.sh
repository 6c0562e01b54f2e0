#!/usr/bin/env bash
# demo.exe's size and its resources read back with icoutils' wrestool and
# icotool: the icon at 16, 32, 48 and 256 pixels; the version information
# (decoded by version_info: names, the project's version from
# packaging/changelog, the licence's copyright line and the zlib licence);
# and the manifest, well-formed XML (xmllint) with per-monitor DPI awareness
# (v2, with the older dpiAware), Windows 10 and 11 as supported and common
# controls 6. Every check is made; each failure is named.
#   resources.sh DEMO_EXE SOURCE_DIR VERSION_INFO SCRATCH
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: resources.sh DEMO_EXE SOURCE_DIR VERSION_INFO SCRATCH" >&2; exit 2; }
exe=$1 source=$2 version_info=$3 scratch=$4
fail() { echo "tests/windows/resources.sh: $exe: $*" >&2; exit 1; }
failures=()
check() { # what command...: the failure "what" unless the command succeeds
  local what=$1
  shift
  "$@" || failures+=("$what")
}
[ -f "$exe" ] || fail "it is missing (the Windows tree's build makes it)"
rm -rf "$scratch" && mkdir -p "$scratch"

size=$(stat -c %s "$exe")
check "it is $size bytes, over 3 MB" [ "$size" -le $((3 * 1024 * 1024)) ]

listing=$(wrestool -l "$exe" 2>&1) || fail "wrestool cannot read it: $listing"
echo "$listing"
for row in "14 icon" "16 version information" "24 manifest"; do
  grep -q -- "--type=${row%% *} " <<<"$listing" || fail "it holds no ${row#* }: $listing"
done
resource() { # type file
  wrestool -x --raw --type="$1" "$exe" >"$2" || fail "wrestool cannot extract its resource of type $1"
}

# The icon: wrestool puts the group and its pictures together as an .ico.
wrestool -x --type=14 "$exe" >"$scratch/icon.ico" || fail "wrestool cannot extract its icon"
icons=$(icotool -l "$scratch/icon.ico") || fail "icotool cannot read its icon"
sizes=$(sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' <<<"$icons" | sort -n | tr '\n' ' ')
check "the icon's sizes are ${sizes:-none}, not 16, 32, 48 and 256: $icons" [ "$sizes" = "16 32 48 256 " ]

# The version information, against packaging/changelog and LICENSE.
resource 16 "$scratch/version.res"
version=$("$version_info" "$scratch/version.res") || fail "its version information: see above"
echo "$version"
field() { sed -n "s/^$1 //p" <<<"$version"; }
string() { sed -n "s/^string $1=//p" <<<"$version"; }
project_version=$(sed -n '1s/^demo (\([0-9.]*\)).*/\1/p' "$source/packaging/changelog")
[ -n "$project_version" ] || fail "no version in the first line of $source/packaging/changelog"
fixed=$project_version
while [ "$(tr -cd . <<<"$fixed" | wc -c)" -lt 3 ]; do fixed=$fixed.0; done
copyright_line=$(grep -m1 '^Copyright' "$source/LICENSE") || fail "no Copyright line in $source/LICENSE"
check "the version resource is \"$(field key)\"" [ "$(field key)" = VS_VERSION_INFO ]
check "the version resource has no fixed file information" [ "$(field signature)" = feef04bd ]
check "the fixed version is $(field file_version) and $(field product_version), not $fixed" \
  [ "$(field file_version)" = "$fixed" -a "$(field product_version)" = "$fixed" ]
for row in ProductName=demo OriginalFilename=demo.exe "ProductVersion=$project_version" "FileVersion=$project_version"; do
  name=${row%%=*} want=${row#*=}
  check "$name is \"$(string "$name")\", not \"$want\"" [ "$(string "$name")" = "$want" ]
done
description=$(string FileDescription)
check "FileDescription is \"$description\"" [ "${description#demo: }" != "$description" ]
legal=$(string LegalCopyright)
check "LegalCopyright is \"$legal\": not the licence's line (\"$copyright_line\") and the zlib licence" \
  [ "${legal#"$copyright_line"}" != "$legal" -a "${legal/zlib/}" != "$legal" ]

# The manifest: each element named with its namespace.
resource 24 "$scratch/manifest.xml"
V1=urn:schemas-microsoft-com:asm.v1 V3=urn:schemas-microsoft-com:asm.v3
COMPAT=urn:schemas-microsoft-com:compatibility.v1
S2005=http://schemas.microsoft.com/SMI/2005/WindowsSettings S2016=http://schemas.microsoft.com/SMI/2016/WindowsSettings
el() { printf "*[local-name()='%s' and namespace-uri()='%s']" "$1" "$2"; }
xpath() { xmllint --xpath "$1" "$scratch/manifest.xml" 2>/dev/null || true; }
if errors=$(xmllint --noout "$scratch/manifest.xml" 2>&1); then
  settings="/*/$(el application $V3)/$(el windowsSettings $V3)"
  dpi_awareness=$(xpath "string($settings/$(el dpiAwareness $S2016))")
  dpi_aware=$(xpath "string($settings/$(el dpiAware $S2005))")
  windows_10=$(xpath "boolean(/*/$(el compatibility $COMPAT)/$(el application $COMPAT)/$(el supportedOS $COMPAT)[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])")
  controls_6=$(xpath "boolean(/*/$(el dependency $V1)/$(el dependentAssembly $V1)/$(el assemblyIdentity $V1)[@name='Microsoft.Windows.Common-Controls' and @version='6.0.0.0'])")
  echo "manifest: dpiAwareness \"$dpi_awareness\", dpiAware \"$dpi_aware\", Windows 10 and 11 $windows_10, common controls 6 $controls_6"
  trim() { sed 's/^[[:space:]]*//; s/[[:space:]]*$//' <<<"$1"; }
  check "dpiAwareness does not ask for PerMonitorV2 first" [ "$(trim "${dpi_awareness%%,*}")" = PerMonitorV2 ]
  check "dpiAware is not true/pm" [ "$(trim "$dpi_aware")" = true/pm ]
  check "Windows 10 and 11 are not a supported OS" [ "$windows_10" = true ]
  check "no dependency on common controls 6" [ "$controls_6" = true ]
else
  failures+=("the manifest is not well-formed XML: $errors")
fi

for f in "${failures[@]}"; do echo "tests/windows/resources.sh: $exe: $f" >&2; done
[ ${#failures[@]} -eq 0 ]
