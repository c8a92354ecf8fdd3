# Sourced by the scripts that run the Windows edition under Wine. Starts a
# session of its own: a fresh Wine prefix in a temporary folder, an X
# display of its own (Xvfb) for the windows, and a Wine virtual desktop on
# it, where windows come and go at once (without a window manager, Wine
# waits for one on every window it hides). Everything goes on exit.
#   wine_session_start [WIDTHxHEIGHT]   sets WINEPREFIX and DISPLAY
wine_session_start() {
  local size=${1:-1024x768}
  wine_session_prefix=$(mktemp -d "${TMPDIR:-/tmp}/talvero-wine.XXXXXX")
  local display_file=$wine_session_prefix.display
  # -displayfd: Xvfb picks a free display and writes its number when ready.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  wine_session_xvfb=$!
  trap 'wineserver -k >/dev/null 2>&1 || true; kill $wine_session_xvfb 2>/dev/null || true
        rm -rf "$wine_session_prefix" "$wine_session_prefix.display"' EXIT
  local waited=0
  until [ -s "$display_file" ]; do
    kill -0 $wine_session_xvfb 2>/dev/null || { echo "wine-session: Xvfb did not start" >&2; return 1; }
    [ $waited -lt 100 ] || { echo "wine-session: Xvfb gave no display" >&2; return 1; }
    sleep 0.1
    waited=$((waited + 1))
  done
  export DISPLAY=:$(tr -d '\n' < "$display_file")
  export WINEPREFIX=$wine_session_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot --init >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null 2>&1
  # The desktop takes the setting when Wine starts anew.
  wineserver -w
}
