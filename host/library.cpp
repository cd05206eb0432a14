// Anchor of libmrhost.so; the loader, host link and console objects live beside it.
