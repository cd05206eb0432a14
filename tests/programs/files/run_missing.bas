RUN "no-such-program-anywhere"
