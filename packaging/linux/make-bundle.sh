#!/usr/bin/env bash
# The Linux bundle from a Linux build folder: the program with the Qt
# libraries and plugins it needs, for systems without Debian's packages.
#
#   packaging/linux/make-bundle.sh BUILD_DIR OUT_DIR
#
# makes OUT_DIR/corvtune-VERSION-linux-x86_64.tar.gz, one folder:
#   bin/corvtune                the program: the command line, with no Qt
#   libexec/corvtune/           corvtune-gui, the windows it hands over to,
#                               and qt.conf, which points Qt at plugins/
#   lib/                        the libraries below, found through the run
#                               path ($ORIGIN), never the system's Qt
#   lib/qt6/plugins/            X11 and Wayland windows, Wayland decorations,
#                               compose keys
#   share/                      desktop entry, icons, metadata, manual page,
#                               completion, README and licence
#   install.sh, README          the installer and what it needs from the system
#
# The system keeps what every desktop has and what its graphics drivers load
# themselves, which must be the system's own copy: the C and C++ runtimes,
# OpenGL, X11 and the X protocol libraries the drivers link, fonts and text
# shaping, GLib, D-Bus and Wayland's client library. Everything else a
# bundled file links is bundled. The oldest C library the whole runs on is
# the highest GLIBC_ symbol version any of them asks for; the README says it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
version=$(sed -n 's/^#define CORV_VERSION "\(.*\)"$/\1/p' "$build/generated/corvversion.h")
: "${SOURCE_DATE_EPOCH:=$(git -C "$root" log -1 --format=%ct)}"
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)

name=corvtune-$version-linux-x86_64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/$name
cmake --install "$build" --prefix "$stage" --strip >/dev/null

plugins=(
    platforms/libqxcb.so
    platforms/libqwayland-generic.so
    wayland-shell-integration/libxdg-shell.so
    wayland-decoration-client/libbradient.so
    platforminputcontexts/libcomposeplatforminputcontextplugin.so
)
for p in "${plugins[@]}"; do
    mkdir -p "$stage/lib/qt6/plugins/$(dirname "$p")"
    cp "$qt_plugins/$p" "$stage/lib/qt6/plugins/$p"
done
gui=$stage/libexec/corvtune/corvtune-gui
# Qt reads qt.conf beside the program it runs in.
printf '[Paths]\nPrefix = ../..\nLibraries = lib\nPlugins = lib/qt6/plugins\n' >"$(dirname "$gui")/qt.conf"

system_lib='^(ld-linux.*|lib(c|m|dl|rt|pthread|resolv|util|anl|mvec)|libstdc\+\+|libgcc_s|lib(GL|EGL|GLX|OpenGL|GLdispatch|gbm|drm)|libX11(-xcb)?|libXau|libXdmcp|libxcb(-(dri2|dri3|glx|present|randr|render|shm|sync|xfixes))?|lib(fontconfig|freetype|harfbuzz|graphite2|png16|brotli(common|dec)|expat|z)|lib(glib-2\.0|pcre2-8)|lib(dbus-1|systemd|cap|gcrypt|gpg-error|lzma|lz4|zstd|bsd|md)|libwayland-(client|cursor|egl))\.so'
# What the program and the plugins link, and what those link in turn, down
# to the system's libraries, whose own needs are the system's business.
where=$(ldd "$stage/bin/corvtune" "$gui" "$stage/lib/qt6/plugins"/*/*.so | awk '$2 == "=>" { print $1, $3 }' | sort -u)
needed() {
    readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}
queue=("$stage/bin/corvtune" "$gui" "$stage/lib/qt6/plugins"/*/*.so)
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for soname in $(needed "$file"); do
        [[ $soname =~ $system_lib ]] && continue
        [ -e "$stage/lib/$soname" ] && continue
        path=$(awk -v n="$soname" '$1 == n { print $2 }' <<<"$where")
        [ -f "$path" ] || { echo "make-bundle.sh: $soname, which $file needs, is not on this machine" >&2; exit 1; }
        cp -L "$path" "$stage/lib/$soname"
        queue+=("$stage/lib/$soname")
    done
done

chmod 755 "$stage/lib"/*.so* "$stage/lib/qt6/plugins"/*/*.so
patchelf --set-rpath '$ORIGIN/../lib' "$stage/bin/corvtune"
patchelf --set-rpath '$ORIGIN/../../lib' "$gui"
for f in "$stage/lib"/*.so*; do
    patchelf --set-rpath '$ORIGIN' "$f"
done
for f in "$stage/lib/qt6/plugins"/*/*.so; do
    patchelf --set-rpath '$ORIGIN/../../..' "$f"
done

# The newest symbol versions anything here asks of the C and C++ runtimes.
newest() {
    find "$stage/bin" "$stage/libexec" "$stage/lib" -type f -name '*.so*' -o -type f -path '*/bin/corvtune' -o -type f -path '*/corvtune-gui' |
        xargs readelf -V --wide 2>/dev/null | grep -o "Name: $1_[0-9.]*" | sed "s/Name: $1_//" |
        sort -t. -k1,1n -k2,2n -k3,3n | tail -n1
}
glibc=$(newest GLIBC)
glibcxx=$(newest GLIBCXX)
sed -e "s/@VERSION@/$version/g" -e "s/@GLIBC@/$glibc/g" -e "s/@GLIBCXX@/$glibcxx/g" \
    "$here/README.bundle" >"$stage/README"
cp "$here/install.sh" "$stage/install.sh"
chmod 755 "$stage/install.sh"
echo "bundle needs glibc $glibc and libstdc++ with GLIBCXX_$glibcxx"

tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    --mode=u+rwX,go=rX,go-w --format=gnu -C "$work" -cf - "$name" | gzip -n -9 >"$out/$name.tar.gz"
ls "$out/$name.tar.gz"
