import { table, text, integer, real, boolean, date, datetime, money, json, file, color, role, through } from "zorv/schema";

export const issues = table("issues", {
  title: text().searchable(),
  body: text().default(""),
  done: boolean().default(false),
  dueOn: date().optional(),
  cost: money("JPY").default(0),
  photo: file().optional(),
  tag: color().optional(),
  editedAt: datetime(),
});

export const strokes = table("strokes", {
  issue: integer(),
  points: json(),
  color: color().optional(),
  width: integer(),
});

export const watchers = table("watchers", { issue: integer(), member: text() }).access({ write: "functions" });

export const notes = table("notes", { issue: integer(), text: text().was("body") })
  .access({ read: through(watchers, "issue"), write: ["own", role("lead")] });

export const tags = table("tags", { name: text(), color: color() });
export const episodes = table("episodes", { recording: file(), clip: file(), pausedAt: real().default(0) });
export const photos = table("photos", { photo: file() });
export const memos = table("memos", { memo: file() });
export const snippets = table("snippets", { query: text() });
