-- The boards' first tables: players, the challenges they take, the runs they send and the
-- replays' bytes (kept once per distinct file).

CREATE TABLE players (
  id         bigserial PRIMARY KEY,
  name       text NOT NULL UNIQUE,
  token_hash bytea NOT NULL UNIQUE,
  created    timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE challenges (
  id      bigserial PRIMARY KEY,
  player  bigint NOT NULL REFERENCES players (id),
  level   integer NOT NULL CHECK (level BETWEEN 1 AND 30),
  ship    integer NOT NULL CHECK (ship BETWEEN 1 AND 5),
  seed    bigint NOT NULL CHECK (seed >= 0),
  created timestamptz NOT NULL DEFAULT now(),
  expires timestamptz NOT NULL,
  used    boolean NOT NULL DEFAULT false,
  daily   date
);

CREATE TABLE replays (
  hash  bytea PRIMARY KEY,
  bytes bytea NOT NULL
);

CREATE TABLE runs (
  id          bigserial PRIMARY KEY,
  challenge   bigint NOT NULL UNIQUE REFERENCES challenges (id),
  player      bigint NOT NULL REFERENCES players (id),
  level       integer NOT NULL,
  ship        integer NOT NULL,
  seed        bigint NOT NULL,
  digest      text NOT NULL,
  replay_hash bytea NOT NULL,
  state       text NOT NULL DEFAULT 'queued'
              CHECK (state IN ('queued', 'verifying', 'verified', 'refused')),
  reason      text,
  score       bigint,
  frames      bigint,
  life_lost   double precision,
  assisted    boolean,
  lease_until timestamptz,
  leased_by   text,
  attempts    integer NOT NULL DEFAULT 0,
  verify_ms   bigint,
  submitted   timestamptz NOT NULL DEFAULT now(),
  verified_at timestamptz
);

-- The board: each player's best verified run of a level, by the order the boards rank in.
CREATE INDEX runs_board ON runs (level, assisted, ship, score DESC, frames, life_lost, verified_at)
  WHERE state = 'verified';
-- The queue: the oldest run waiting, or one whose lease ran out.
CREATE INDEX runs_queue ON runs (state, id) WHERE state IN ('queued', 'verifying');
-- A player's runs, for their best on a board.
CREATE INDEX runs_player ON runs (player, level);
-- Whether another verified run still needs a replay's bytes.
CREATE INDEX runs_replay ON runs (replay_hash);
