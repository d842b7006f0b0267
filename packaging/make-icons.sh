#!/usr/bin/env bash
# Draws the icon's PNG sizes for the desktop's icon theme from its one source picture.
# Usage: make-icons.sh SOURCE.svg OUTPUT_FOLDER NAME SIZE...
# Writes OUTPUT_FOLDER/<size>x<size>/apps/NAME.png for every SIZE.
set -euo pipefail
source_svg=$1
output=$2
name=$3
sizes=("${@:4}")
for size in "${sizes[@]}"; do
  folder="$output/${size}x${size}/apps"
  mkdir -p "$folder"
  rsvg-convert --width "$size" --height "$size" --output "$folder/$name.png" "$source_svg"
done
