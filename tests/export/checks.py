"""What the workbook checkers share: a failed check is noted, not raised, so that one run names
every fault, and report() prints them and gives the exit status."""

FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)


def report(most=40):
    """Prints the first `most` failures and their number, or "ok"; gives the exit status."""
    for failure in FAILURES[:most]:
        print("FAIL:", failure)
    if FAILURES:
        print(f"{len(FAILURES)} failures")
        return 1
    print("ok")
    return 0
