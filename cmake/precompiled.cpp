// Gives the precompiled header a target of its own, which the other targets reuse.
