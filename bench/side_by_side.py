"""Prints bench_targets' medians over the turns of both builds side by side, with their ratio."""
import json
import pathlib
import statistics
import sys

# The browser build's target for each benchmark: wasm at most this many times native.
TARGETS = {
    "BM_SearchCover": 2.2,
    "BM_SearchClutter": 2.2,
    "BM_TrackCover": 2.2,
    "BM_StoreLoad10000": 2.0,
    "BM_StoreSave10000": 2.0,
    "BM_LipSyncFourteenSpeaking": 2.0,
}


def turns(folder, build):
    """Each benchmark's real time per turn of one build (None for a turn that failed), its
    unit, and the error of a failed turn."""
    times, units, errors = {}, {}, {}
    for path in sorted(pathlib.Path(folder).glob(f"{build}-*.json")):
        for run in json.loads(path.read_text(encoding="utf-8"))["benchmarks"]:
            name = run["run_name"]
            failed = run.get("error_occurred")
            if failed:
                errors[name] = run.get("error_message", "failed")
            times.setdefault(name, []).append(None if failed else run["real_time"])
            units[name] = run["time_unit"]
    return times, units, errors


def main():
    native, units, native_errors = turns(sys.argv[1], "native")
    wasm, wasm_units, wasm_errors = turns(sys.argv[1], "wasm")
    print(f"{'benchmark':30} {'native':>12} {'wasm':>12} {'ratio':>7} {'target':>7}")
    for name, target in TARGETS.items():
        pairs = [(n, w) for n, w in zip(native.get(name, []), wasm.get(name, [])) if n and w]
        if not pairs:
            why = native_errors.get(name) or wasm_errors.get(name) or "missing"
            print(f"{name:30} {'':>12} {'':>12} {'':>7} {target:>6}x  ({why})")
            continue
        # The ratio of each turn's two runs, which met the machine in the same state; its median.
        ratio = statistics.median(w / n for n, w in pairs)
        n = statistics.median(n for n, _ in pairs)
        w = statistics.median(w for _, w in pairs)
        unit = units[name]
        verdict = "" if ratio <= target else f"  missed by {ratio / target:.2f}x"
        print(f"{name:30} {n:>9.3f} {unit:2} {w:>9.3f} {unit:2} {ratio:>6.2f}x {target:>6}x{verdict}")


if __name__ == "__main__":
    main()
