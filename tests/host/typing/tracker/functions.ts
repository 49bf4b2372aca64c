import { db, emit, member } from "zorv";

export type Events = { paid: { amount: number } };

/** Marks an issue paid with its cost. */
export async function pay(id: number, amount: number): Promise<void> {
  await db.update("issues", id, { cost: amount }, { intent: "Pay the issue" });
  emit("paid", { amount });
}

/** Closes an issue; only a lead may. */
export async function close(id: number): Promise<void> {
  if (!member().roles.includes("lead")) throw new Error("Only a lead closes a project.");
  await db.update("issues", id, { done: true }, { intent: "Close the issue" });
}
