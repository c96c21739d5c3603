#!/usr/bin/env bash
# A first `run.sh` installs what building and running the program needs and
# nothing the tests alone use; `test.sh` installs all of that and the rest.
root=$(cd "$(dirname "$0")/../.." && pwd)
failed=0 passed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "PASS: $what"; passed=$((passed + 1)); else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

sorted() { sort -u | grep .; }
run_list=$(QUORVEL_LIST_PACKAGES=1 bash "$root/scripts/run.sh" | sorted)
test_list=$(QUORVEL_LIST_PACKAGES=1 bash "$root/scripts/test.sh" | sorted)
program_list=$(bash "$root/scripts/install-deps.sh" program --list | sorted)
tests_only=$(bash "$root/scripts/install-deps.sh" tests-only --list | sorted)

only_in() { comm -23 <(echo "$1") <(echo "$2") | grep .; }  # lines of $1 missing from $2
in_both() { comm -12 <(echo "$1") <(echo "$2") | grep .; }

check "run.sh installs something" test -n "$run_list"
extra=$(only_in "$run_list" "$test_list")
check "every package of run.sh is one of test.sh's${extra:+ (not: $extra)}" test -z "$extra"
test_only_in_run=$(in_both "$run_list" "$tests_only")
check "run.sh installs no package of the tests' list${test_only_in_run:+ (it does: $test_only_in_run)}" test -z "$test_only_in_run"
check "run.sh installs exactly the program's list" test "$run_list" = "$program_list"
both=$(in_both "$program_list" "$tests_only")
check "no package is on both lists${both:+ ($both)}" test -z "$both"
check "test.sh installs the program's list and the tests' list" \
  test "$test_list" = "$(printf '%s\n%s\n' "$program_list" "$tests_only" | sorted)"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
