import { table, text, boolean, date } from "zorv/schema";

export const todos = table("todos", {
  title: text().searchable(),
  done: boolean().default(false),
  dueOn: date().optional(),
});
