#!/bin/bash
# The menu in a real terminal: the real binary in an 80x25 tmux window, keys
# sent as a user types them, the screen and its colours read back: the start
# screen, moving the highlight, About and back, a window too small and too
# large (keys typed meanwhile do nothing), a line typed past the end of a
# name field, and Quit giving the shell screen back.
set -u
. "$(dirname "$0")/lib/check.sh"
. "$(dirname "$0")/lib/tmux.sh"

tmux_workspace menu "$1"

NORMAL=97/44    # attribute 31: bright white on blue
HILITE=34/47    # attribute 113: blue on light grey
is_hilite() { [ "$(colours_at "$1" "$2")" = "$HILITE" ]; }
is_normal() { [ "$(colours_at "$1" "$2")" = "$NORMAL" ]; }

cat > "$WORK/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal tmux-256color
EOF
mkdir "$WORK/run"
cd "$WORK/run"

tmx -f "$WORK/tmux.conf" new-session -d -x 80 -y 25 -c "$WORK/run" \
    "env -i HOME='$WORK/run' HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=tmux-256color PS1='shell\$ ' bash --norc --noprofile -i"
check "tmux window is 80x25" test "$(pane '#{pane_width}x#{pane_height}')" = 80x25
tmx send-keys 'echo BEFORE-KOPRAX' Enter
wait_for "shell" shows "BEFORE-KOPRAX" || exit 1
tmx send-keys "$KOPRAX" Enter
wait_for "menu" shows "Q)  Quit" || exit 1

# ---- start screen ----
check "alternate screen" test "$(pane '#{alternate_on}')" = 1
check "cursor hidden" test "$(pane '#{cursor_flag}')" = 0
check "title row" row_is 1 "                    **************   KOPRAX   **************"
check "title stars highlighted" is_hilite 1 " ************** "
check "title name in bright white on blue" is_normal 1 "  KOPRAX  "
check "row 2 description" sh -c "tmux -L '$SOCK' capture-pane -p -S 1 -E 1 | grep -q '^   Dot-matrix printing for VISCII files\.  .*KOPRAX'"
check "row 2 on blue" is_normal 2 "Dot-matrix"
check "row 3 empty" row_is 3 ""
check "file-name line" row_is 4 "              N)  File name            = none"
check "file-name line highlighted" is_hilite 4 "N)  File name"
check "font line normal" is_normal 5 "F)  Font name"
check "bottom margin line" row_is 14 "              7)  Bottom margin        = 2.5 cm (1.0\") (Text = 54 lines)"
check "quit line" row_is 23 "              Q)  Quit"
check "prompt area empty" test "$(row 24)$(row 25)" = ""
# The empty bottom row keeps its trailing blanks with -N: blue to column 80.
blue_row() { tmx capture-pane -p -e -N -S $(($1 - 1)) -E $(($1 - 1)) | grep -qF $'\e[44m'; }
check "empty bottom row on blue" blue_row 25

# ---- moving the highlight ----
# Only the two lines concerned are sent, not the whole screen.
tmx pipe-pane -o "cat >> '$WORK/down.bytes'"
tmx send-keys Down
wait_for "Down" is_hilite 5 "F)  Font name"
tmx pipe-pane
check "Down leaves the file-name line" is_normal 4 "N)  File name"
sent=$(wc -c < "$WORK/down.bytes" 2> /dev/null || echo 0)
check "Down sends only the changed lines ($sent bytes)" test "$sent" -gt 0 -a "$sent" -lt 400

tmx send-keys Up
wait_for "Up" is_hilite 4 "N)  File name"
check "Up back on the file-name line" is_normal 5 "F)  Font name"
tmx send-keys Up
wait_for "Up wraps to Quit" is_hilite 23 "Q)  Quit"
check "Up from the top wraps to Quit" is_normal 4 "N)  File name"
tmx send-keys Tab
wait_for "Tab wraps to the top" is_hilite 4 "N)  File name"
check "Tab from Quit wraps to the top" is_normal 23 "Q)  Quit"
tmx send-keys BTab
wait_for "Shift-Tab wraps to Quit" is_hilite 23 "Q)  Quit"
tmx send-keys Tab Tab
wait_for "Tab" is_hilite 5 "F)  Font name"
check "two Tabs: font line" is_normal 4 "N)  File name"
# An arrow key that the menu does not use changes nothing: the Tab after
# them lands one line below where they were pressed.
tmx send-keys Left Right Tab
wait_for "Tab after Left/Right" is_hilite 6 "D)  Font directory"
check "Left/Right leave the highlight" is_normal 5 "F)  Font name"
tmx send-keys BTab
wait_for "Shift-Tab" is_hilite 5 "F)  Font name"

# ---- a prompt shows the cursor; the loop hides it again ----
cursor_is() { [ "$(pane '#{cursor_flag}')" = "$1" ]; }
row_empty() { [ -z "$(row "$1")" ]; }
row_filled() { [ -n "$(row "$1")" ]; }
tmx send-keys t
wait_for "tab-width prompt" shows "Number of spaces in a tab"
wait_for "cursor shown at the prompt" cursor_is 1
# The prompt ends in a blank that capture trims; the cursor stands after it.
prompt=$(row 24)
check "cursor right after the prompt" test "$(pane '#{cursor_x},#{cursor_y}')" = "$((${#prompt} + 1)),23"
tmx send-keys Escape
wait_for "prompt cleared" row_empty 24
wait_for "cursor hidden again" cursor_is 0
check "tab-width line highlighted" is_hilite 18 "T)  Tab width            = 5 spaces"
tmx send-keys f
wait_for "font list" row_filled 24
tmx send-keys Escape
wait_for "font list cleared" row_empty 24
check "font line highlighted again" is_hilite 5 "F)  Font name"

# ---- About and back ----
tmx send-keys a
wait_for "About" shows "Press any key to return to main menu" || exit 1
check "About usage line" row_is 11 "         Usages:   1)   koprax <Enter>"
check "About: the printers" row_is 19 "           ESC/P dot-matrix printers with 9 or 24 pins are supported."
check "About last line on row 21" row_is 21 "        Printer on a USB, parallel or serial port, or in a spool queue."
check "About prompt on row 24" row_is 24 "             ******* Press any key to return to main menu *******"
check "About rows 22, 23, 25 empty" test "$(row 22)$(row 23)$(row 25)" = ""
check "About on blue" is_normal 3 "KOPRAX uses"
check "About prompt on blue" is_normal 24 "*******"
tmx send-keys Escape
wait_for "menu after About" shows "Q)  Quit" || exit 1
wait_for "About line highlighted" is_hilite 20 "A)  About KOPRAX"
check "About line highlighted after About" is_hilite 20 "A)  About KOPRAX"
check "font line normal after About" is_normal 5 "F)  Font name"
check "title back" row_is 1 "                    **************   KOPRAX   **************"

# An arrow key leaves About and its scan code does not move the highlight.
tmx send-keys A
wait_for "About again" shows "Press any key to return to main menu"
tmx send-keys Down
wait_for "menu after arrow" shows "Q)  Quit"
# The Tab after it lands on the line below About, and nothing else ran.
tmx send-keys Tab
wait_for "Tab after About" is_hilite 21 "C)  Convert file"
check "arrow out of About keeps About current" is_normal 20 "A)  About KOPRAX"
check "no prompt opened by the arrow" row_empty 24
tmx send-keys BTab
wait_for "Shift-Tab back to About" is_hilite 20 "A)  About KOPRAX"

# ---- a line typed past the end of a name field ----
# 79 characters fill the file name; the rest of the line (with a q that
# would quit and a c that would convert) beeps and is dropped, and the echo
# never leaves row 24. The name shows cut on its own line.
line="cat notes.txt | sort -u > sorted-notes.txt; echo all done; ls -l sorted-notes.txt ; q c"
tmx send-keys n
wait_for "file-name prompt" shows "Enter file name:"
tmx send-keys -l "$line"
wait_for "echo scrolled to the line's end" sh -c "tmux -L '$SOCK' capture-pane -p -S 23 -E 23 | grep -qF '...'"
check "echo on row 24 only" row_empty 25
check "still the menu after the line" shows "Q)  Quit"
tmx send-keys Enter
wait_for "name accepted" row_empty 24
check "name cut on its line" row_is 4 "              N)  File name            = ${line:0:35}..."
check "font line below untouched" row_is 5 "              F)  Font name            = ZO-Courier"
check "no command ran from the typed line" test "$(pane '#{alternate_on}')" = 1
check "nothing converted" test ! -e "$WORK/run/q c"
tmx send-keys n
wait_for "file-name prompt again" shows "Enter file name:"
tmx send-keys -l none
tmx send-keys Enter
wait_for "name back" row_is 4 "              N)  File name            = none"
tmx send-keys BTab BTab BTab BTab
wait_for "back on About" is_hilite 20 "A)  About KOPRAX"

# ---- window too small, then larger ----
tmx resize-window -x 60 -y 20
wait_for "small message" shows "KOPRAX needs a terminal of at least 80 x 24"
check "too small: a clear message" shows "KOPRAX needs a terminal of at least 80 x 24"
# Keys typed meanwhile do nothing: no page numbers switched on, no quit.
tmx send-keys 8 y q
sleep 0.5
check "too small: keys did not quit" test "$(pane '#{alternate_on}')" = 1
check "too small: nothing saved" test ! -e "$WORK/run/KOPRAX.PAR"
tmx resize-window -x 100 -y 30
wait_for "menu again" shows "Q)  Quit"
check "larger: menu at the top left" row_is 4 "              N)  File name            = none"
check "larger: highlight kept" is_hilite 20 "A)  About KOPRAX"
check "larger: the keys typed while too small changed nothing" row_is 15 "              8)  Print page numbers   = no"
tmx resize-window -x 80 -y 25

# ---- Quit ----
tmx send-keys q
alternate_is() { [ "$(pane '#{alternate_on}')" = "$1" ]; }
wait_for "shell again" alternate_is 0
shell_prompt_last() { [ "$(screen | grep -v '^$' | tail -n 1)" = 'shell$' ]; }
wait_for "shell prompt" shell_prompt_last
check "shell screen back" shows "BEFORE-KOPRAX"
check "menu gone" sh -c "! tmux -L '$SOCK' capture-pane -p | grep -q 'File name'"
check "cursor visible" test "$(pane '#{cursor_flag}')" = 1
no_blue() { ! tmx capture-pane -p -e -N | grep -qF $'\e[44m'; }
check "shell colours restored" no_blue
check "KOPRAX.PAR written" test -s "$WORK/run/KOPRAX.PAR"
check "KOPRAX.PAR content" test "$(cat "$WORK/run/KOPRAX.PAR")" = "0 1 10 0 1 9999 1 216 216 0 32 0 5 0 1 none . "

if [ "$fails" -ne 0 ]; then
    echo "$fails check(s) failed"
    exit 1
fi
echo "all checks passed"
