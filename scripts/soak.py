#!/usr/bin/env python3
"""Soak run: the bot plays in real time under Xvfb while chroma-services, behind a loopback proxy,
is in turn killed (and restarted), slowed to 2 s answers and answering garbage, 30 s each, with
normal service between. At the end the service stays up for a while so that waiting reports and
the analytics spool can drain, then the game is asked to quit.

    python3 scripts/soak.py [--minutes 20] [--phase-seconds 30] [--out DIR] [--bin build/bin]

Prints one JSON object of figures; the exit code is 1 when a check fails: the game crashed or
ended early, a frame had over 20 ms of the main thread's own CPU time (when the game writes a
frame log), memory grew after the first minute, a report was neither delivered nor waiting in the
outbox, or the spool did not drain.

Frames over 20 ms are split by the frame log's CPU columns: "work" (over 20 ms of CPU time: the
game's own), "preempted" (most of the rest of the frame spent runnable, waiting for a CPU: the
machine's load) and "blocked" (most of the rest off the CPU and not waiting for one: the main
thread waited on something). The game's log lines carry the monotonic time they came at, so
that the lines around a long frame can be listed (longFrames in figures.json).
Everything listens and connects on 127.0.0.1 only.
"""
import argparse
import asyncio
import bisect
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOOP = "127.0.0.1"
PHASES = ["down", "up", "slow", "up", "garbage", "up"]
BIN = None


class Chaos:
    """Proxies TCP (HTTP, HTTPS) and UDP (NTP) to the service, as the current mode says."""

    def __init__(self):
        self.mode = "up"
        self.upstream = None  # {"http":..,"https":..,"ntp":..}
        self.servers = {}
        self.ports = {}
        self.loop = asyncio.new_event_loop()
        self.udp = None

    async def _pipe(self, reader, writer, delay):
        try:
            while True:
                data = await reader.read(65536)
                if not data:
                    break
                if delay:
                    await asyncio.sleep(delay)
                    delay = 0
                writer.write(data)
                await writer.drain()
        except (ConnectionError, OSError):
            pass
        finally:
            try:
                writer.close()
            except Exception:
                pass

    def _handler(self, name):
        async def handle(reader, writer):
            mode, upstream = self.mode, self.upstream
            if mode == "garbage":
                try:
                    await asyncio.wait_for(reader.read(4096), 2)
                    writer.write(os.urandom(random.randint(1, 512)))
                    await writer.drain()
                except Exception:
                    pass
                writer.close()
                return
            if mode == "down" or not upstream:
                writer.close()
                return
            try:
                up_reader, up_writer = await asyncio.open_connection(LOOP, upstream[name])
            except OSError:
                writer.close()
                return
            delay = 2.0 if mode == "slow" else 0
            await asyncio.gather(self._pipe(reader, up_writer, 0), self._pipe(up_reader, writer, delay))
        return handle

    async def _listen(self, name):
        port = self.ports.get(name, 0)
        server = await asyncio.start_server(self._handler(name), LOOP, port, reuse_address=True)
        self.servers[name] = server
        self.ports[name] = server.sockets[0].getsockname()[1]

    async def _start(self):
        for name in ("http", "https"):
            await self._listen(name)
        chaos = self

        class Ntp(asyncio.DatagramProtocol):
            def connection_made(self, transport):
                self.transport = transport

            def datagram_received(self, data, addr):
                mode, upstream = chaos.mode, chaos.upstream
                if mode == "garbage":
                    self.transport.sendto(os.urandom(48), addr)
                    return
                if mode == "down" or not upstream:
                    return
                delay = 2.0 if mode == "slow" else 0
                chaos.loop.create_task(chaos._ask_ntp(data, addr, upstream["ntp"], delay, self.transport))

        transport, _ = await self.loop.create_datagram_endpoint(Ntp, local_addr=(LOOP, 0))
        self.udp = transport
        self.ports["ntp"] = transport.get_extra_info("sockname")[1]

    async def _ask_ntp(self, data, addr, port, delay, transport):
        loop = asyncio.get_running_loop()
        fut = loop.create_future()

        class Ask(asyncio.DatagramProtocol):
            def datagram_received(self, reply, _):
                if not fut.done():
                    fut.set_result(reply)

        t, _ = await loop.create_datagram_endpoint(Ask, remote_addr=(LOOP, port))
        t.sendto(data)
        try:
            reply = await asyncio.wait_for(fut, 3)
            if delay:
                await asyncio.sleep(delay)
            transport.sendto(reply, addr)
        except asyncio.TimeoutError:
            pass
        finally:
            t.close()

    async def _set_down(self, down):
        # Down: nothing listens, so connections are refused; up: the same ports again.
        for name in ("http", "https"):
            if down and name in self.servers:
                self.servers.pop(name).close()
            elif not down and name not in self.servers:
                await self._listen(name)

    def start(self):
        threading.Thread(target=self.loop.run_forever, daemon=True).start()
        asyncio.run_coroutine_threadsafe(self._start(), self.loop).result()

    def set_mode(self, mode):
        self.mode = mode
        asyncio.run_coroutine_threadsafe(self._set_down(mode == "down"), self.loop).result()


def start_services(data_dir, log):
    proc = subprocess.Popen([os.path.join(BIN, "chroma-services"), "--port", "0", "--data-dir", data_dir],
                            stdout=subprocess.PIPE, stderr=log, text=True)
    line = proc.stdout.readline()
    return proc, json.loads(line)


def move_ports(value, ports):
    if isinstance(value, dict):
        return {k: (ports["ntp"] if k == "port" and v == 8123 else move_ports(v, ports)) for k, v in value.items()}
    if isinstance(value, list):
        return [move_ports(v, ports) for v in value]
    if isinstance(value, str):
        # The seeds name the service's own ports as {httpPort} and {httpsPort}; the proxy's go in.
        value = value.replace("{httpPort}", str(ports["http"])).replace("{httpsPort}", str(ports["https"]))
        value = value.replace("127.0.0.1:8470", "127.0.0.1:%d" % ports["http"])
        return value.replace("127.0.0.1:8471", "127.0.0.1:%d" % ports["https"])
    return value


def rss_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def spool_lines(path):
    try:
        with open(path, "rb") as f:
            return sum(1 for _ in f)
    except OSError:
        return 0


def stamp_lines(source, sink):
    """Copies the game's output to `sink`, each line headed by the monotonic time it came at."""
    for raw in iter(source.readline, b""):
        sink.write(b"%.4f " % time.monotonic() + raw)
        sink.flush()
    sink.close()


def quantile(sorted_values, q):
    if not sorted_values:
        return None
    return sorted_values[min(len(sorted_values) - 1, int(q * (len(sorted_values) - 1) + 0.5))]


def read_frames(path):
    """The frame log's lines: (total, cpu, cpu_wait, start) in ms, ms, ms, s; cpu None when absent."""
    frames = []
    with open(path) as f:
        for line in f:  # frame, scene, total, update, layout, draw, cpu, cpu wait, start (ms, s)
            cols = line.rstrip("\n").split("\t")
            if len(cols) < 3 or line.startswith("#"):
                continue
            try:
                total = float(cols[2])
                cpu = float(cols[6]) if len(cols) >= 9 else None
                frames.append((total, cpu, float(cols[7]) if cpu is not None else 0.0,
                               float(cols[8]) if cpu is not None else None, cols[1]))
            except ValueError:
                pass
    return frames


def long_frame_kind(total, cpu, cpu_wait):
    if cpu is None:
        return "unknown"
    if cpu > 20:
        return "work"
    return "preempted" if cpu_wait >= (total - cpu) / 2 else "blocked"


def frame_figures(frames, timeline, log_lines):
    """Frames and long frames, split by kind and by the service's mode at the time."""
    totals = sorted(f[0] for f in frames)
    cpus = sorted(f[1] for f in frames if f[1] is not None)
    starts = [t for t, _ in timeline]
    log_times = [t for t, _ in log_lines]
    by_kind, by_mode, frames_by_mode, listed, work_by_scene = {}, {}, {}, [], {}
    for total, cpu, cpu_wait, start, scene in frames:
        mode = timeline[max(0, bisect.bisect_right(starts, start) - 1)][1] if start is not None and timeline else "?"
        frames_by_mode[mode] = frames_by_mode.get(mode, 0) + 1
        if total <= 20:
            continue
        kind = long_frame_kind(total, cpu, cpu_wait)
        by_kind[kind] = by_kind.get(kind, 0) + 1
        by_mode.setdefault(mode, {}).setdefault(kind, 0)
        by_mode[mode][kind] += 1
        entry = {"totalMs": total, "cpuMs": cpu, "cpuWaitMs": cpu_wait, "scene": scene, "mode": mode, "kind": kind,
                 "start": start}
        work_by_scene[scene] = work_by_scene.get(scene, 0) + (kind == "work")
        if start is not None:
            lo = bisect.bisect_left(log_times, start - 0.002)
            hi = bisect.bisect_right(log_times, start + total / 1000 + 0.05)
            entry["log"] = [log_lines[i][1][:200] for i in range(lo, min(hi, lo + 8))]
        listed.append(entry)
    # Moments: long frames less than half a second apart are one (a panel coming up, a start);
    # a moment counts as the game's work when any of its frames is.
    groups, last = [], None
    for e in sorted((e for e in listed if e["start"] is not None), key=lambda e: e["start"]):
        if last is None or e["start"] - last > 0.5:
            groups.append(set())
        groups[-1].add(e["kind"])
        last = e["start"]
    moments = {}
    for kinds in groups:
        kind = next(k for k in ("work", "blocked", "preempted", "unknown") if k in kinds)
        moments[kind] = moments.get(kind, 0) + 1
    listed.sort(key=lambda e: -(e["cpuMs"] or 0))
    return {
        "frames": len(frames),
        "totalMs": {"median": quantile(totals, 0.5), "p99": quantile(totals, 0.99), "p999": quantile(totals, 0.999),
                    "longest": totals[-1] if totals else None},
        "cpuMs": {"median": quantile(cpus, 0.5), "p99": quantile(cpus, 0.99), "p999": quantile(cpus, 0.999),
                  "longest": cpus[-1] if cpus else None},
        "over20ms": sum(by_kind.values()),
        "over20msByKind": by_kind,
        "over20msMoments": moments,
        "workFramesByScene": {k: v for k, v in work_by_scene.items() if v},
        "over20msByMode": {m: dict(k, frames=frames_by_mode.get(m, 0)) for m, k in by_mode.items()},
        "framesByMode": frames_by_mode,
    }, listed


def read_log_lines(path):
    lines = []
    with open(path, errors="replace") as f:
        for line in f:
            head, _, rest = line.partition(" ")
            try:
                lines.append((float(head), rest.rstrip("\n")))
            except ValueError:
                pass
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--minutes", type=float, default=20)
    ap.add_argument("--phase-seconds", type=float, default=30)
    ap.add_argument("--drain-seconds", type=float, default=150)
    ap.add_argument("--out", default=None)
    ap.add_argument("--bin", default=os.path.join(ROOT, "build/bin"), help="folder of the programs")
    args = ap.parse_args()
    global BIN
    BIN = args.bin

    out = args.out or tempfile.mkdtemp(prefix="chroma-soak-")
    os.makedirs(out, exist_ok=True)
    xdg = os.path.join(out, "xdg")
    services_dir = os.path.join(xdg, "chroma-services")
    game_dir = os.path.join(out, "game-data")
    os.makedirs(services_dir, exist_ok=True)
    os.makedirs(game_dir, exist_ok=True)
    env = dict(os.environ, XDG_DATA_HOME=xdg)
    os.environ["XDG_DATA_HOME"] = xdg
    services_log = open(os.path.join(out, "services.log"), "a")

    chaos = Chaos()
    chaos.start()
    # The programs copied (a rebuild meanwhile cannot touch them), with the remote documents'
    # addresses moved to the proxy as the profile's are.
    copied = os.path.join(out, "bin")
    shutil.rmtree(copied, ignore_errors=True)
    os.makedirs(copied)
    for name in ("chroma-climb", "chroma-services", "config", "resources", "remote-config"):
        source = os.path.join(BIN, name)
        (shutil.copytree if os.path.isdir(source) else shutil.copy2)(source, os.path.join(copied, name))
    BIN = copied
    # The shared libraries too: the programs find them before the build's through the path.
    libs = os.path.join(os.path.dirname(args.bin.rstrip("/")), "lib")
    if os.path.isdir(libs):
        shutil.copytree(libs, os.path.join(out, "lib"), dirs_exist_ok=True)
        os.environ["LD_LIBRARY_PATH"] = os.path.join(out, "lib")
        env["LD_LIBRARY_PATH"] = os.environ["LD_LIBRARY_PATH"]
    for seed in os.listdir(os.path.join(BIN, "remote-config")):
        path = os.path.join(BIN, "remote-config", seed)
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(move_ports(text, chaos.ports))
    services, upstream = start_services(services_dir, services_log)
    chaos.upstream = upstream

    with open(os.path.join(ROOT, "config/dev.json")) as f:
        profile = move_ports(json.load(f), chaos.ports)
    profile_path = os.path.join(out, "soak-profile.json")
    with open(profile_path, "w") as f:
        json.dump(profile, f, indent=2)

    game_bin = os.path.join(BIN, "chroma-climb")
    help_text = subprocess.run([game_bin, "--help"], capture_output=True, text=True).stdout
    frame_log = os.path.join(out, "frames.log") if "--frame-log" in help_text else None
    cmd = ["xvfb-run", "-a", game_bin, "--bot", "--verbose", "--seed", "7", "--data-dir", game_dir,
           "--config", profile_path]
    if frame_log:
        cmd += ["--frame-log", frame_log]
    game = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, start_new_session=True)
    stamper = threading.Thread(target=stamp_lines, args=(game.stdout, open(os.path.join(out, "game.log"), "wb")))
    stamper.start()

    def game_pid():
        # xvfb-run starts the game as a child of its shell; find it by its executable.
        try:
            out_ = subprocess.run(["pgrep", "-s", str(game.pid), "-f", game_bin], capture_output=True, text=True).stdout
            pids = [int(p) for p in out_.split() if os.path.realpath("/proc/%s/exe" % p) == os.path.realpath(game_bin)]
            return pids[-1] if pids else None
        except Exception:
            return None

    spool = os.path.join(game_dir, "analytics-spool.jsonl")
    samples = []
    phases_run = []
    start = time.time()
    end_chaos = start + args.minutes * 60
    phase_index = 0
    next_phase = start + args.phase_seconds
    services_restarts = 0
    mode = "up"
    timeline = [(time.monotonic(), mode)]  # (monotonic time, the service's mode from then on)
    while time.time() < end_chaos and game.poll() is None:
        now = time.time()
        if now >= next_phase:
            mode = PHASES[phase_index % len(PHASES)]
            phase_index += 1
            next_phase = now + args.phase_seconds
            if mode == "down":
                services.send_signal(signal.SIGKILL)
                services.wait()
            elif services.poll() is not None:
                services, chaos.upstream = start_services(services_dir, services_log)
                services_restarts += 1
            chaos.set_mode(mode)
            timeline.append((time.monotonic(), mode))
            phases_run.append(mode)
        pid = game_pid()
        samples.append({"t": round(now - start, 1), "rss": rss_kib(pid) if pid else None, "spool": spool_lines(spool),
                        "mode": mode, "load": os.getloadavg()[0]})
        time.sleep(5)

    # Back to normal service until the outbox and the spool are empty (or the drain time is up).
    if services.poll() is not None:
        services, chaos.upstream = start_services(services_dir, services_log)
        services_restarts += 1
    chaos.set_mode("up")
    timeline.append((time.monotonic(), "drain"))
    outbox = os.path.join(game_dir, "report-outbox.json")
    drain_end = time.time() + args.drain_seconds
    while time.time() < drain_end and game.poll() is None:
        pid = game_pid()
        samples.append({"t": round(time.time() - start, 1), "rss": rss_kib(pid) if pid else None,
                        "spool": spool_lines(spool), "mode": "drain", "load": os.getloadavg()[0]})
        if not os.path.exists(outbox) and spool_lines(spool) == 0 and time.time() - end_chaos > 30:
            break
        time.sleep(5)
    crashed_early = game.poll() is not None
    pid = game_pid()
    if pid:
        os.kill(pid, signal.SIGTERM)
    try:
        game.wait(timeout=30)
    except subprocess.TimeoutExpired:
        os.killpg(game.pid, signal.SIGKILL)
        game.wait()
    stamper.join()

    # Reports: made by the game (its log), delivered (the service's database), waiting (outbox).
    made = set()
    with open(os.path.join(out, "game.log"), errors="replace") as f:
        for line in f:
            m = re.search(r'\[PlumoPostRequestSender\] json:(\{.*\})', line)
            if m:
                try:
                    made.add(json.loads(m.group(1))["eventValidationId"])
                except (ValueError, KeyError):
                    pass
    db = sqlite3.connect(os.path.join(services_dir, [f for f in os.listdir(services_dir) if f.endswith(".db")][0]))
    delivered = {row[0] for row in db.execute("SELECT event_validation_id FROM reports WHERE accepted = 1")}
    rows = db.execute("SELECT COUNT(*) FROM reports").fetchone()[0]
    waiting = set()
    if os.path.exists(outbox):
        with open(outbox) as f:
            waiting = {r["eventValidationId"] for r in json.load(f)["reports"]}
    lost = sorted(made - delivered - waiting)
    services.send_signal(signal.SIGTERM)
    services.wait()

    rss = [s["rss"] for s in samples if s["rss"]]
    minute = max(1, int(60 / 5))
    first_rss = max(rss[minute:2 * minute] or rss[:minute] or [0])
    last_rss = max(rss[-minute:] or [0])
    after_first_minute = rss[minute:] or rss
    rss_by_minute = [{"minute": int(s["t"] // 60), "rssMiB": round(s["rss"] / 1024, 1)}
                     for i, s in enumerate(samples) if s["rss"] and i % minute == 0]
    frames = None
    listed = []
    if frame_log and os.path.exists(frame_log):
        frames, listed = frame_figures(read_frames(frame_log), timeline, read_log_lines(os.path.join(out, "game.log")))
    loads = [s["load"] for s in samples if "load" in s]
    figures = {
        "minutes": round((time.time() - start) / 60, 1),
        "phases": {m: phases_run.count(m) for m in set(phases_run)},
        "servicesRestarts": services_restarts,
        "gameExit": game.returncode,
        "gameEndedEarly": crashed_early,
        "rssKiB": {"secondMinute": first_rss, "lastMinute": last_rss, "max": max(rss or [0]),
                   "minAfterFirstMinute": min(after_first_minute or [0]),
                   "maxAfterFirstMinute": max(after_first_minute or [0])},
        "rssEveryMinute": rss_by_minute,
        "machineLoad1min": {"min": min(loads or [0]), "mean": round(sum(loads) / max(1, len(loads)), 1),
                            "max": max(loads or [0]), "cores": os.cpu_count()},
        "spoolLines": {"max": max(s["spool"] for s in samples), "end": spool_lines(spool)},
        "reports": {"made": len(made), "delivered": len(made & delivered), "waiting": len(made & waiting),
                    "lost": len(lost), "rowsAtService": rows},
        "frames": frames,
        "out": out,
    }
    print(json.dumps(figures, indent=2))
    with open(os.path.join(out, "figures.json"), "w") as f:
        json.dump({"figures": figures, "samples": samples, "lost": lost, "timeline": timeline, "longFrames": listed},
                  f, indent=1)
    own_long = (frames or {}).get("over20msByKind", {}).get("work", 0)
    ok = (not crashed_early and not lost and figures["spoolLines"]["end"] == 0 and own_long == 0 and
          last_rss <= first_rss * 1.25 + 4096)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
