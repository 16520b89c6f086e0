open a window of the program stops answering messages once its statements have run (found by seed 82830 before any action; not yet narrowed down or mended)
