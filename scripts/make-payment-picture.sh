#!/usr/bin/env bash
# Redraws the window's payment picture (src/ui/pictures/payment.png) with Qt and the
# Noto Sans CJK font. The picture is committed; run this only to change it, and commit
# what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
bash scripts/setup-deps.sh qt6-base-dev fonts-noto-cjk
tool_dir="$build_dir/paymentpicture"
cmake -S scripts/paymentpicture -B "$tool_dir" >/dev/null
cmake --build "$tool_dir" >/dev/null
QT_QPA_PLATFORM=offscreen "$tool_dir/karvelin-paymentpicture" src/ui/pictures/payment.png
