#!/bin/sh
# cli_usage.sh BUSGAME SCENARIO: the command line's answers to a person's mistakes and questions:
# each case is the exit code, a text the output must hold, and the arguments.
set -u
game=$1 scenario=$2
failed=0
check() {
  code=$1 text=$2
  shift 2
  out=$("$game" "$@" 2>&1)
  got=$?
  if [ "$got" != "$code" ] || ! printf '%s\n' "$out" | grep -qF -- "$text"; then
    echo "busgame $*: expected exit $code and \"$text\", got exit $got:"
    printf '%s\n' "$out"
    failed=1
  fi
}
check 2 'unknown command "rn": did you mean "run"?' rn "$scenario"
check 2 'unknown command "plya": did you mean "play"?' plya
check 2 'unknown command "comands": did you mean "commands"?' comands
check 2 'unknown command "expl": did you mean "explore"?' expl
check 2 'unknown option "--sedd": did you mean "--seed"?' explore --sedd 3
check 2 'unknown option "--junt=report.xml": did you mean "--junit"?' run --junt=report.xml "$scenario"
check 2 'unknown option "--ofline": did you mean "--offline"?' --ofline play --headless
check 2 'The following argument was not expected: zzzz' zzzz
check 2 'files is required' run
check 2 'not in range' play --headless --seconds -1
check 2 'Run with --help for more information.' --no-such-option
check 0 'busgame ' --version
check 0 'Usage:' --help
check 0 'Usage:' run --help
exit $failed
