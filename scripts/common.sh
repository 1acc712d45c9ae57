# Shared by run.sh and test.sh: the packages and the build.
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root_dir/build"

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libzip-dev zlib1g-dev)
runtime_packages=(xclip xsel wl-clipboard xdg-utils shared-mime-info fonts-dejavu-core fonts-noto-color-emoji)
test_packages=(xvfb xauth x11-utils python3 zip unzip iproute2 util-linux nftables)

configure_and_build() {
    cmake -S "$root_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build_dir" -j "$(nproc)"
}
