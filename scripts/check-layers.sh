#!/usr/bin/env bash
# Fails when an #include points the wrong way between the source folders. The core folders
# depend downward only:
#   model  <-  browse, intake, imdb, media  <-  retrieval, print  <-  app
# (datasets, the offline movie data index, sits on model and imdb, below retrieval)
# (each folder's widgets/ may use the widgets of the folders it may use), and the command-line
# companion uses the core only, never widgets. Usage: scripts/check-layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# The folders each folder may include from (besides itself).
declare -A allowed=(
  [model]=""
  [browse]="model"
  [intake]="model"
  [imdb]="model"
  [media]="model"
  [datasets]="model imdb"
  [retrieval]="model browse intake imdb media datasets"
  [print]="model browse media"
  [app]="model browse intake imdb media datasets retrieval print"
  [cli]="model browse intake imdb media datasets retrieval app print"
  [program]="model browse intake imdb media datasets retrieval app print"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$src/$folder" ] || continue
  while IFS=: read -r file line text; do
    target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$folder" ] && continue
    ok=0
    for a in ${allowed[$folder]}; do [ "$a" = "$target" ] && ok=1; done
    # Widgets only in widgets/ folders and the desktop program; the core and the command line
    # never include them.
    if [[ "$text" == *"/widgets/"* && "$file" != */widgets/* && "$folder" != program ]]; then
      ok=0
    fi
    if [ $ok -eq 0 ]; then
      echo "wrong way: $file:$line: $text" >&2
      status=1
    fi
  done < <(grep -rnE '^#include "[a-z]+/' "$src/$folder" --include='*.h' --include='*.cpp' || true)
done
# The core never uses Qt Widgets.
if grep -rnE '#include <(QtWidgets/)?Q(Widget|Dialog|MainWindow|PushButton|Label|LineEdit|MessageBox|Application)>' \
     "$src" --include='*.h' --include='*.cpp' | grep -v '/widgets/' | grep -v "^$src/program/"; then
  echo "wrong way: widgets used outside a widgets/ folder" >&2
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include points the right way"
exit $status
