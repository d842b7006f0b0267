#!/bin/sh
# Compiles a locale of the system's sources for UTF-8 into a folder, for LOCPATH.
#   sh tests/support/compile_locale.sh SOURCE FOLDER     (e.g. ru_RU build/default/test-locales/...)
# - does: FOLDER/SOURCE.UTF-8, whole or not at all: localedef writes beside it, and what it wrote
#   is renamed into place once it holds the locale's character classes (LC_CTYPE); nothing
#   where it is there already. (A build makes the folder of its output, empty, before it runs.)
# - fails: never; where localedef cannot build the locale it says so, and a test under that
#   locale compiles it itself, or fails for want of it.
source=$1
folder=$2
name=$source.UTF-8
[ -f "$folder/$name/LC_CTYPE" ] && exit 0
mkdir -p "$folder"
rm -rf "$folder/$name.partial"
localedef -i "$source" -f UTF-8 "$folder/$name.partial" >/dev/null 2>&1
if [ -f "$folder/$name.partial/LC_CTYPE" ]; then
  rm -rf "$folder/$name"
  mv "$folder/$name.partial" "$folder/$name"
else
  rm -rf "$folder/$name.partial"
  echo "compile_locale: localedef could not build $name" >&2
fi
