# Shared by run.sh and test.sh: a line per step on the terminal, the step's
# whole output in a log file that a failure names.
# step LOG TEXT COMMAND...
step() {
  local log=$1 text=$2 start=$SECONDS; shift 2
  mkdir -p "$(dirname "$log")"
  printf '%s ... ' "$text"
  if "$@" >>"$log" 2>&1; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "failed"
    echo "--- the last lines of $log:"
    tail -n 15 "$log"
    echo "--- the whole output: $log"
    exit 1
  fi
}
