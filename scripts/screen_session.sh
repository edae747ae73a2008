# Sourced by the screenshot scripts: a virtual screen with a window manager (openbox, so that
# title bars and frames are as a person sees them) and the program on it.
#
#   screen_start SIZE     starts Xvfb at SIZE ("1920x1080") on $display, then openbox
#   screen_stop           ends the program ($app_pid), openbox and Xvfb
#
# The caller sets `display` (":97") and starts its program with `app_pid=$!`.

xvfb_pid= wm_pid= app_pid=

screen_start() {
  export DISPLAY=$display
  Xvfb "$display" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
}

screen_stop() {
  for p in "$app_pid" "$wm_pid" "$xvfb_pid"; do [[ -n "$p" ]] && kill "$p" 2>/dev/null || true; done
  app_pid= wm_pid= xvfb_pid=
  sleep 0.5
}
