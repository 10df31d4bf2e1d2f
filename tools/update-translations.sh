#!/bin/sh
# Brings the translation sources (resources/translations/translation_*.ts) up to date with the
# texts of the program's code and forms; translations already made are kept. lrelease turns them
# into the compiled-in files at build time.
set -e
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
for language in de es fr it nl pt; do
    "$LUPDATE" -no-obsolete -locations none -target-language "$language" \
        app foundation resources/forms -ts "resources/translations/translation_$language.ts"
done
