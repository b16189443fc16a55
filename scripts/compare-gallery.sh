#!/bin/sh
# Compares the gallery pictures (contact sheets, windows, menus, dialogs) of this tree with those
# of an earlier commit, byte for byte: a change meant to leave the looks alone must leave every
# picture as it was. Each picture is named changed, new or gone; the earlier ones are kept
# beside the build for a look when any differs.
#   scripts/compare-gallery.sh BASE [BUILD]   (BUILD: this tree's build folder, default build)
set -eu
base=${1:?usage: scripts/compare-gallery.sh BASE [BUILD]}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$root" && realpath -m "${2:-build}")
# Beside this tree's build, so that a compiler cache finds the same relative paths.
mkdir -p "$build"
work=$(mktemp -d "$build/gallery-base.XXXXXX")
cleanup() {
    git -C "$root" worktree remove --force "$work/tree" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"

# The gallery of one tree's build folder, from its two picture-writing test programs.
render() { # SOURCE BUILD
    if [ ! -f "$2/CMakeCache.txt" ]; then
        # shellcheck disable=SC2086
        cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher >/dev/null
    fi
    cmake --build "$2" -j "$(nproc)" --target test_ui test_mainwindow >/dev/null
    rm -rf "$2/gallery"
    # A failing test still leaves its pictures; the suite, not this script, judges the tests.
    QT_QPA_PLATFORM=offscreen "$2/bin/test_ui" >/dev/null 2>&1 || true
    QT_QPA_PLATFORM=offscreen "$2/bin/test_mainwindow" >/dev/null 2>&1 || true
}

git -C "$root" worktree add --detach "$work/tree" "$base" >/dev/null 2>&1
echo "rendering the gallery of $base ..."
render "$work/tree" "$work/tree/build"
echo "rendering the gallery of this tree ..."
render "$root" "$build"

same=0
differ=0
for picture in "$work/tree/build/gallery"/*.png "$build/gallery"/*.png; do
    [ -e "$picture" ] || continue
    name=$(basename "$picture")
    case "$name" in *-failure.png) continue ;; esac
    [ "$(dirname "$picture")" = "$build/gallery" ] && [ -e "$work/tree/build/gallery/$name" ] && continue
    if [ ! -e "$build/gallery/$name" ]; then
        echo "gone      $name"
        differ=$((differ + 1))
    elif [ ! -e "$work/tree/build/gallery/$name" ]; then
        echo "new       $name"
        differ=$((differ + 1))
    elif cmp -s "$work/tree/build/gallery/$name" "$build/gallery/$name"; then
        same=$((same + 1))
    else
        echo "changed   $name"
        differ=$((differ + 1))
    fi
done
echo "$same identical, $differ not"
if [ "$differ" -ne 0 ]; then
    # The earlier pictures stay for a look side by side.
    rm -rf "$build/gallery-before"
    cp -r "$work/tree/build/gallery" "$build/gallery-before"
    echo "the pictures of $base are in $build/gallery-before"
fi
[ "$differ" -eq 0 ]
