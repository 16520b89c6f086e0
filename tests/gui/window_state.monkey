# The window-state table makes a control of every windowed type for each of
# its rows, three ways, and their twins: about 1,100 windows at its peak.
grows 1100
