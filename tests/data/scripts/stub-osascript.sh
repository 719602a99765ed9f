#!/bin/sh
# Stands in for the system script tool in the script manager's tests. Called as
# "stub-osascript.sh -so -e TEXT" or "stub-osascript.sh -so PATH".
if [ "$2" != "-e" ]; then
    # A script file: its text is the error output.
    cat "$2"
    exit 1
fi
case "$3" in
ok)
    echo "fine"
    exit 0 ;;
fail)
    echo "execution error: stub failed (-2753)"
    exit 1 ;;
silent)
    exit 3 ;;
big)
    # A megabyte on standard output: more than any pipe holds.
    head -c 1048576 /dev/zero | tr '\0' 'x'
    exit 1 ;;
bytes:*)
    # So many bytes on standard output.
    head -c "${3#bytes:}" /dev/zero | tr '\0' 'x'
    exit 1 ;;
wait:*)
    # Runs until the named file exists (gives up after about ten seconds).
    marker="${3#wait:}"
    n=0
    while [ ! -e "$marker" ] && [ $n -lt 200 ]; do
        sleep 0.05
        n=$((n + 1))
    done
    echo "waited"
    exit 1 ;;
esac
exit 0
