#!/bin/sh
# Makes a key pair, signs a file and checks that only the signed version,
# name and bytes verify. Usage: roundtrip.sh UPDATESIGN
set -eu
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$tool" keygen "$dir/release-secret.key" > "$dir/keygen.txt"
test "$(stat -c %a "$dir/release-secret.key")" = 600
if "$tool" keygen "$dir/release-secret.key" > /dev/null 2>&1; then echo "overwrote a key"; exit 1; fi
public=$(sed -n 's/^public key: //p' "$dir/keygen.txt")
printf '#!/bin/sh\necho hello\n' > "$dir/setup.sh"
"$tool" sign "$dir/release-secret.key" "$dir/setup.sh" 103 > /dev/null
grep -q '^skimmerdash-signature-1 [0-9a-f]\{128\}$' "$dir/setup.sh.sig"
"$tool" verify "$public" "$dir/setup.sh" 103 > /dev/null
if "$tool" verify "$public" "$dir/setup.sh" 104 > /dev/null; then echo "other version verified"; exit 1; fi
cp "$dir/setup.sh" "$dir/other.sh"; cp "$dir/setup.sh.sig" "$dir/other.sh.sig"
if "$tool" verify "$public" "$dir/other.sh" 103 > /dev/null; then echo "other name verified"; exit 1; fi
printf 'x' >> "$dir/setup.sh"
if "$tool" verify "$public" "$dir/setup.sh" 103 > /dev/null; then echo "changed file verified"; exit 1; fi
