"""Prints the web app's figures (bench/page-bench.js) beside the desktop's (bench_render) with
their targets."""
import json
import statistics
import sys

MB = 1024 * 1024


def native_medians(path):
    """Each benchmark's median real time over its repetitions, in milliseconds."""
    times = {}
    for run in json.load(open(path, encoding="utf-8"))["benchmarks"]:
        if run.get("run_type") == "aggregate" or run.get("error_occurred"):
            continue
        name = run["run_name"].split("/")[0]
        scale = {"ms": 1, "us": 1e-3, "ns": 1e-6}[run["time_unit"]]
        times.setdefault(name, []).append(run["real_time"] * scale)
    return {name: statistics.median(values) for name, values in times.items()}


def row(what, page, desktop, ratio, target, met):
    verdict = "" if met else "  missed"
    print(f"{what:44} {page:>14} {desktop:>14} {ratio:>7} {target:>9}{verdict}")


def main():
    native = native_medians(sys.argv[1])
    page = json.load(open(sys.argv[2], encoding="utf-8"))
    width, height = page["canvas"]
    print(f"the page's canvas and the desktop's frames: {width}x{height} pixels")
    print(f"{'figure':44} {'page':>14} {'desktop':>14} {'ratio':>7} {'target':>9}")
    sent = page["firstVisitBytes"] / MB
    row("first visit, before the menu is drawn", f"{sent:.2f} MB", "", "", "<= 12 MB", sent <= 12)
    for what, mine, theirs, target in [
        ("load to the first frame", "loadToFirstFrameMs", "BM_StartToFirstFrame", 3),
        ("a frame of the main menu", "menuFrameMs", "BM_DrawMainMenu", 2),
        ("a frame of the book camera, cover found", "bookFrameMs", "BM_DrawBookOneCoverFound", 2),
    ]:
        if page.get(mine) is None or theirs not in native:
            row(what, "missing", "", "", f"<= {target}x", False)
            continue
        ratio = page[mine] / native[theirs]
        row(what, f"{page[mine]:.1f} ms", f"{native[theirs]:.1f} ms", f"{ratio:.2f}x",
            f"<= {target}x", ratio <= target)
    found = page["framesToFind"]
    row("camera frames from fully in view to found", "missing" if found is None else str(found),
        "", "", "<= 5", found is not None and found <= 5)
    memory = page["memory"]
    resident = memory["rendererBytes"] / MB
    measured = memory["measuredBytes"]
    row("the tab's resident memory, book camera", f"{resident:.0f} MB", "", "", "<= 300 MB",
        resident <= 300)
    row("the tab's resident memory, main menu",
        f"{page['memoryAtMenu']['rendererBytes'] / MB:.0f} MB", "", "", "", True)
    wasm = memory["wasmBytes"]
    print(f"(the page program's wasm memory {wasm / MB:.0f} MB;" if wasm else "(",
          f"the recogniser worker's {memory['workerWasmBytes'] / MB:.0f} MB;",
          f"measureUserAgentSpecificMemory {measured / MB:.0f} MB;" if measured else "",
          f"GPU process {memory['gpuBytes'] / MB:.0f} MB; {page['loads']} first visits, "
          f"{page['menuFrames']} menu and {page['bookFrames']} book frames)")


if __name__ == "__main__":
    main()
