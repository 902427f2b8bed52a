#!/usr/bin/python3
"""Smoke run of the assembled program under Xvfb, driven through the accessibility bus as a
user with a screen reader would: start it on a list, show the add window and use it, close it,
quit. Fails when the program crashes, a window opens greyed, or AddressSanitizer reports.

    smoke.py PROGRAM CLI
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi as A  # noqa: E402

MISSING = {"Xvfb": "xvfb", "dbus-daemon": "dbus", "xdotool": "xdotool",
           "/usr/libexec/at-spi-bus-launcher": "at-spi2-core"}


def check_peers():
    for program, package in MISSING.items():
        found = os.path.exists(program) if program.startswith("/") else any(
            os.access(os.path.join(d, program), os.X_OK) for d in os.environ["PATH"].split(":"))
        if not found:
            sys.exit(f"FAIL: {program} is missing (Debian package {package}; "
                     "scripts/install-deps.sh installs it)")


def make_list(cli, path):
    header = "\t".join(["Title", "Original title", "Genre", "Director", "Country", "Year",
                        "Length", "Rating", "My rating", "Seen", "Added", "HD", "Storyline",
                        "Poster", "Cast", "Custom 1", "Custom 2", "Custom 3", "Files", "ID",
                        "Note", "Removal", "Series"])
    rows = [["Metropolis"] + [""] * 18 + ["9000001", "", "0", "0"],
            ["Nosferatu"] + [""] * 18 + ["9000002", "", "0", "0"]]
    text = header + "\n" + "".join("\t".join(r) + "\n" for r in rows)
    subprocess.run([cli, "make", path], input=text.encode(), check=True, timeout=60)


def main():
    program, cli = sys.argv[1], sys.argv[2]
    check_peers()
    work = tempfile.mkdtemp(prefix="reelkeeper-smoke.")
    home = os.path.join(work, "home")
    os.makedirs(home)
    listfile = os.path.join(work, "classics.xls")
    make_list(cli, listfile)
    log_path = os.path.join(work, "session.log")
    env = {"REELKEEPER_HOME": home,
           # No test reaches the internet: the site is a closed loopback port.
           "REELKEEPER_IMDB_URL": "http://127.0.0.1:9",
           "REELKEEPER_IMDB_LOGIN_URL": "http://127.0.0.1:9",
           "ASAN_OPTIONS": "detect_leaks=0", "UBSAN_OPTIONS": "print_stacktrace=1"}
    with open(log_path, "wb") as log, A.Session(screen="1600x1000x24", log=log) as s:
        p = s.launch([program, listfile], env, name="reelkeeper")
        app = s.find_app(p, timeout=30)
        main_window = A.window(app, lambda n: n.endswith("Reelkeeper"), timeout=30)
        A.wait_for(lambda: A.name(main_window) == "classics - Reelkeeper", 20,
                   "the list's name in the caption")
        A.press(A.find(main_window, "push button", "Add"))
        add_window = A.window(app, "Add", timeout=20)
        if not A.is_enabled(add_window):
            sys.exit("FAIL: the add window opened greyed")
        if A.is_enabled(A.find(main_window, "push button", "Add")):
            sys.exit("FAIL: the main window takes input while the add window shows")
        A.press(A.find(add_window, "push button", "Close"))  # refuses a greyed button
        A.wait_for(lambda: not A.is_showing(add_window), 20, "the add window to close")
        A.wait_for(lambda: A.is_enabled(A.find(main_window, "push button", "Add")), 20,
                   "the main window to take input again")
        s.keys("ctrl+w", window_name="classics - Reelkeeper")
        try:
            code = p.wait(60)
        except subprocess.TimeoutExpired:
            sys.exit("FAIL: the program did not quit on Ctrl+W")
    output = open(log_path, "rb").read().decode("utf-8", "replace")
    if code != 0 or "AddressSanitizer" in output or "runtime error:" in output:
        sys.exit(f"FAIL: the program exited with {code}\n{output}")
    print("smoke: started on a list, used and closed the add window, quit cleanly")


if __name__ == "__main__":
    main()
