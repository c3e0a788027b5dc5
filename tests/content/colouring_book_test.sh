#!/usr/bin/env bash
# Reads the printable book the content build wrote back with poppler's tools:
# thirty A4 pages, the fifteen pictures as standard pages and then again with
# more detail, each page naming its picture and set, and every font embedded
# so that it prints the same anywhere.
#   colouring_book_test.sh BOOK_PDF
set -uo pipefail

book=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

info=$(pdfinfo -f 1 -l 1000 "$book") || {
    echo "FAIL: pdfinfo cannot read $book" >&2
    exit 1
}
pages=$(sed -n 's/^Pages: *//p' <<<"$info")
[ "$pages" = 30 ] || fail "the book has $pages pages, not 30"
a4=$(grep -c '^Page *[0-9]* size: *595.276 x 841.89 pts' <<<"$info")
[ "$a4" = "$pages" ] || fail "$a4 of the $pages pages are A4"

# Each page's lines of words, in no particular order: its title and its set
# (the numbers are digits alone, and a form feed ends the page).
words_of() { pdftotext -f "$1" -l "$1" "$book" - | tr -d '\f' | grep -v '^[0-9 ]*$'; }
titles=()
for page in $(seq 1 "$pages"); do
    if [ "$page" -le 15 ]; then set=Standard; else set="More detail"; fi
    mapfile -t lines < <(words_of "$page")
    mapfile -t others < <(printf '%s\n' "${lines[@]}" | grep -vxF "$set")
    if [ "${#lines[@]}" -ne 2 ] || [ "${#others[@]}" -ne 1 ]; then
        fail "page $page has the words '${lines[*]}', not a title and '$set'"
    fi
    titles[page]=${others[0]:-}
done
for page in $(seq 1 15); do
    [ "${titles[page]}" = "${titles[page + 15]:-}" ] ||
        fail "page $page is '${titles[page]}' but its more detailed page $((page + 15)) is '${titles[page + 15]:-}'"
done
distinct=$(printf '%s\n' "${titles[@]:1:15}" | sort -u | grep -c .)
[ "$distinct" -eq 15 ] || fail "the fifteen pictures have $distinct different titles"

unembedded=$(pdffonts "$book" | tail -n +3 | awk '$(NF-4) != "yes"')
[ -z "$unembedded" ] || fail "fonts not embedded: $unembedded"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures" >&2
    exit 1
fi
echo "the printable book: $pages A4 pages, each titled and in its set, every font embedded"
