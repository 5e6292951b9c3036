#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset generator need.
# Only what is missing is installed; through sudo when not root.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libopenal-dev libopenal1 libvorbis-dev
  libcurl4-openssl-dev libpng-dev libjpeg-dev zlib1g-dev
  rapidjson-dev libbox2d-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback fonts-wqy-microhei
  python3 python3-pil sox libsox-fmt-all espeak-ng
  xvfb
  openjdk-17-jdk-headless
  locales-all openssl
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
