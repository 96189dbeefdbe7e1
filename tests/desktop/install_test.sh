#!/usr/bin/env bash
# The installed app: installs the build into a temporary root (DESTDIR, prefix /usr), checks the
# layout a package holds (programs, camera module beside them, assets, desktop entry, icon) and
# runs the installed driver and server on a short script, so the installed arbook-headless
# finds its assets where the installed programs look for them.
#   install_test.sh BUILD_DIR CONTENT_DIR RUN_SCENARIO SCRIPT
set -u
build=$1
content=$2
run_scenario=$3
script=$4

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$root/install.log" 2>&1; then
  echo "install_test: cmake --install failed:"
  cat "$root/install.log"
  exit 1
fi
failed=no
for path in usr/bin/arbook-headless usr/bin/arbook-server usr/share/arbook/localization.tsv \
            usr/share/arbook/fonts.txt usr/share/arbook/BA_Bramkin usr/share/applications/arbook.desktop \
            usr/share/icons/hicolor/scalable/apps/arbook.svg; do
  if [ ! -e "$root/$path" ]; then
    echo "install_test: $path is not installed"
    failed=yes
  fi
done
if [ -e "$build/bin/arbook" ] && [ ! -x "$root/usr/bin/arbook" ]; then
  echo "install_test: usr/bin/arbook is not installed"
  failed=yes
fi
if [ -e "$build/bin/libarbook_camera_capture.so" ] && [ ! -e "$root/usr/bin/libarbook_camera_capture.so" ]; then
  echo "install_test: the camera module is not beside the programs"
  failed=yes
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/usr/share/applications/arbook.desktop" || failed=yes
fi
[ "$failed" = yes ] && exit 1

# The installed programs, far from the build tree: nothing may reach back into it.
"$run_scenario" "$root/usr/bin/arbook-headless" "$script" "$root/usr/bin/arbook-server" "$content"
