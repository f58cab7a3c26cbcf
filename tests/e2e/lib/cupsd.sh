# A spooler of a test's own, everything of it under $WORK (configuration,
# spool, state, logs, its socket), listening on a free port of 127.0.0.1.
# Needs $WORK; the caller kills $CUPSD at its end.

# spooler_files SERVERBIN: conf/cups-files.conf with the spooler's programs
# (backends, filters) taken from SERVERBIN. As root the spooler runs its
# filters as the usual unprivileged user; otherwise as the user running the
# tests.
spooler_files() {
    local runas
    if [ "$(id -u)" -eq 0 ]; then
        runas=$'User lp\nGroup lp\nSystemGroup root'
    else
        runas="User $(id -un)
Group $(id -gn)
SystemGroup $(id -gn)"
    fi
    mkdir -p "$WORK/conf" "$WORK/spool/tmp" "$WORK/state" "$WORK/cache" "$WORK/log"
    cat > "$WORK/conf/cups-files.conf" <<CONF
ServerRoot $WORK/conf
ServerBin $1
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
RequestRoot $WORK/spool
TempDir $WORK/spool/tmp
StateDir $WORK/state
CacheDir $WORK/cache
AccessLog $WORK/log/access_log
ErrorLog $WORK/log/error_log
PageLog $WORK/log/page_log
Printcap $WORK/state/printcap
FileDevice No
$runas
CONF
}

# spooler_start CAPTURE: starts the spooler on a port CAPTURE (the tests'
# koprax-test-capture) finds free; a port taken between the probe and the
# start is tried again with another. Sets PORT and CUPSD and exports
# CUPS_SERVER; returns 1 when it did not start.
spooler_start() {
    export CUPS_SERVER=$WORK/cups.sock
    local attempt i
    for attempt in 1 2 3 4 5; do
        PORT=$("$1" port)
        cat > "$WORK/conf/cupsd.conf" <<CONF
LogLevel debug
Listen 127.0.0.1:$PORT
Listen $WORK/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultShared No
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
        cupsd -f -c "$WORK/conf/cupsd.conf" -s "$WORK/conf/cups-files.conf" > "$WORK/log/cupsd.out" 2>&1 &
        CUPSD=$!
        for i in $(seq 50); do
            lpstat -r > /dev/null 2>&1 && grep -q "Listening to 127.0.0.1:$PORT" "$WORK/log/error_log" && return 0
            sleep 0.1
        done
        kill "$CUPSD" 2> /dev/null
        wait "$CUPSD" 2> /dev/null
    done
    return 1
}
