#!/usr/bin/env bash
# Installs what the build and the tests need: Debian packages with apt-get, npm packages with npm ci.
# Safe to run repeatedly: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
	build-essential cmake pkg-config git
	libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev gperf
	libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libssl-dev
	libgtest-dev libbenchmark-dev
	xvfb xauth x11-utils imagemagick webkit2gtk-driver chromium fonts-croscore fonts-noto-color-emoji curl jq
	nodejs npm
)

missing=()
for pkg in "${APT_PACKAGES[@]}"; do
	dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Node.js may come from elsewhere than Debian; only ask apt for it when there is none at all.
if command -v node >/dev/null && command -v npm >/dev/null; then
	missing=("${missing[@]/nodejs}")
	missing=("${missing[@]/npm}")
fi
read -r -a missing <<<"${missing[*]}"
if ((${#missing[@]})); then
	echo "Installing Debian packages: ${missing[*]}"
	SUDO=""
	[ "$(id -u)" -eq 0 ] || SUDO="sudo"
	$SUDO apt-get update -qq
	DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=web/node_modules/.veltra-lock-stamp
if [ ! -f "$stamp" ] || ! cmp -s web/package-lock.json "$stamp"; then
	(cd web && npm ci --no-audit --no-fund)
	cp web/package-lock.json "$stamp"
fi
