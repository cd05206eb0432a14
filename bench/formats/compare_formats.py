#!/usr/bin/env python3
"""Opening and saving a generated document of about 5 MB of text (styles,
tables, fields), as .odt and as .docx: mirel (a macro with OPENFILE and
SAVEFILEAS) beside python3-docx (Document(f).save(g)), python3-odf
(load(f).save(g)) and pandoc (-f docx -t docx, -f odt -t odt). Prints the
median seconds of RUNS runs and the peak memory of each, with the size of
the document's XML unpacked, and how mirel stands to the goals: at least 5x
faster than the Python libraries, faster than pandoc, peak memory within 4x
the XML (also shown less the peak of mirel running an empty program).

    bench/formats/compare_formats.py [path/to/mirel] [--size MB] [--runs N]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # the Debian python, which has python3-docx and python3-odf


def measure(command, runs):
    """(median seconds, highest peak KB) of `command`, or None when it fails."""
    seconds, peaks = [], []
    for _ in range(runs):
        done = subprocess.run(["/usr/bin/time", "-f", "%e %M", *command],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            print(f"failed: {' '.join(command)}\n{done.stderr}", file=sys.stderr)
            return None
        e, m = done.stderr.strip().splitlines()[-1].split()
        seconds.append(float(e))
        peaks.append(int(m))
    return statistics.median(seconds), max(peaks)


def xml_bytes(path):
    with zipfile.ZipFile(path) as z:
        return sum(i.file_size for i in z.infolist() if i.filename.endswith(".xml"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mirel", nargs="?", default="build/bin/mirel")
    parser.add_argument("--size", default="5")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    mirel = os.path.realpath(args.mirel)
    have_pandoc = shutil.which("pandoc") is not None
    with tempfile.TemporaryDirectory() as work:
        empty = os.path.join(work, "empty.bas")
        with open(empty, "w") as f:
            f.write("REM nothing\n")
        base = measure([mirel, "run", "--plain", empty], args.runs)
        base_kb = base[1] if base else 0
        rows = []
        for ext, library, snippet in [
            ("docx", "python3-docx", "import docx,sys; docx.Document(sys.argv[1]).save(sys.argv[2])"),
            ("odt", "python3-odf", "import odf.opendocument as o,sys; o.load(sys.argv[1]).save(sys.argv[2])"),
        ]:
            source = os.path.join(work, "in." + ext)
            subprocess.run([PYTHON, os.path.join(HERE, "make_document.py"), source, args.size],
                           check=True)
            xml = xml_bytes(source)
            macro = os.path.join(work, f"opensave_{ext}.bas")
            with open(macro, "w") as f:
                f.write(f'X% = OPENFILE("{source}")\nIF X% <> 1 THEN ERROR 57\n'
                        f'X% = SAVEFILEAS("{work}/mirel.{ext}")\nIF X% <> 1 THEN ERROR 57\n')
            results = {"mirel": measure([mirel, "run", "--plain", macro], args.runs),
                       library: measure([PYTHON, "-c", snippet, source,
                                         os.path.join(work, "py." + ext)], args.runs)}
            if have_pandoc:
                results["pandoc"] = measure(["pandoc", "-f", ext, "-t", ext, source, "-o",
                                             os.path.join(work, "pandoc." + ext)], args.runs)
            rows.append((ext, os.path.getsize(source), xml, results, library))

        print(f"{'format':6} {'tool':13} {'seconds':>8} {'peak MB':>8} {'peak/XML':>8}")
        for ext, size, xml, results, library in rows:
            for tool, r in results.items():
                if r is None:
                    print(f"{ext:6} {tool:13} {'failed':>8}")
                    continue
                print(f"{ext:6} {tool:13} {r[0]:8.2f} {r[1] / 1024:8.1f} {r[1] * 1024 / xml:8.2f}")
            print(f"{ext:6} file {size / 1e6:.1f} MB, XML unpacked {xml / 1e6:.1f} MB")
            m = results["mirel"]
            if m is None:
                continue
            p = results[library]
            goals = []
            if p:
                goals.append(f"{p[0] / max(m[0], 0.005):.1f}x faster than {library} (goal 5x)")
            if results.get("pandoc"):
                goals.append(f"{results['pandoc'][0] / max(m[0], 0.005):.1f}x faster than pandoc (goal >1x)")
            goals.append(f"peak {m[1] * 1024 / xml:.2f}x the XML (goal <= 4x), "
                         f"{(m[1] - base_kb) * 1024 / xml:.2f}x less an empty run's {base_kb / 1024:.1f} MB")
            print(f"{ext:6} mirel: " + "; ".join(goals))


if __name__ == "__main__":
    main()
