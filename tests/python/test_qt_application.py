"""Pictures start a Qt GUI application only when first asked for, use the process's own when it
has one, and leave the process's numeric locale as it was."""

import os
import subprocess
import sys
import textwrap


def run_python(code, **environment):
    env = dict(os.environ, **environment)
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout, done.stderr


def test_no_gui_application_until_a_picture_is_asked_for_and_the_locale_is_kept():
    out, err = run_python("""
        import locale
        import quorvane as qv
        before = locale.setlocale(locale.LC_NUMERIC)
        run = qv.Population(seed=1).run(rounds=20)
        qv.sweep(seeds=range(1, 3), rounds=20, threads=1)
        assert not qv._core.has_qt_application()
        picture = run.chart_image()
        assert qv._core.has_qt_application()
        after = locale.setlocale(locale.LC_NUMERIC)
        print(before, after, picture.shape)
    """, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="")
    before, after, *_ = out.split()
    assert before == after == "C"
    assert err == ""


def test_runs_without_a_display_on_the_offscreen_platform():
    out, _ = run_python("""
        import quorvane as qv
        print(qv.Population(seed=1).map_image().shape, qv._core.qt_platform())
    """, DISPLAY="", WAYLAND_DISPLAY="", QT_QPA_PLATFORM="")
    assert out.split() == ["(400,", "400,", "3)", "offscreen"]


def test_uses_the_gui_application_the_process_has():
    out, err = run_python("""
        import locale
        from PyQt6.QtGui import QGuiApplication
        application = QGuiApplication(["host"])
        before = locale.setlocale(locale.LC_NUMERIC)
        import quorvane as qv
        population = qv.Population(seed=3)
        population.run(rounds=20)
        picture = population.map_image()
        assert QGuiApplication.instance() is application
        assert QGuiApplication.applicationName() == "host", QGuiApplication.applicationName()
        print(before == locale.setlocale(locale.LC_NUMERIC), picture.shape)
    """, QT_QPA_PLATFORM="offscreen")
    assert out.split()[0] == "True"
