import { Page, Card, Box, List, Text, Input, Button, Checkbox, IconButton, Stat, useQuery, useState, sql, db, format } from "zorv";

type Todo = { id: number; title: string; done: boolean; dueOn: string | null };

export default function App() {
  const { rows, loading } = useQuery<Todo>(sql`select id, title, done, dueOn from todos order by done, id desc`);
  const [title, setTitle] = useState("");
  const [problem, setProblem] = useState<string | null>(null);
  const open = rows.filter((row) => !row.done).length;

  async function add() {
    const text = title.trim();
    if (!text) return;
    try {
      await db.insert("todos", { title: text }, { intent: `Add “${text}”` });
      setTitle("");
    } catch (error) {
      setProblem(String(error));
    }
  }

  return (
    <Page>
      <Box columns={2} gap={6}>
        <Stat label="Open" value={open} />
        <Stat label="Done" value={rows.length - open} />
      </Box>
      <Card title="To do">
        <Box direction="row" gap={4}>
          <Input value={title} placeholder="Something to do" onChange={setTitle} onSubmit={add} width="fill" />
          <Button label="Add" variant="primary" onPress={add} />
        </Box>
        {problem ? <Text tone="bad">{problem}</Text> : null}
      </Card>
      <Card padding={0}>
        {loading ? null : rows.length === 0 ? (
          <Box padding={8}><Text tone="muted">Nothing to do.</Text></Box>
        ) : (
          <List>
            {rows.map((row) => (
              <Box key={row.id} direction="row" gap={4} padding={6} align="center">
                <Checkbox checked={row.done} onChange={(done) => db.update("todos", row.id, { done }, { intent: done ? "Tick it off" : "Open it again" })} />
                <Text tone={row.done ? "muted" : "ink"}>{row.title}</Text>
                {row.dueOn ? <Text variant="small" tone="muted">{format.date(row.dueOn)}</Text> : null}
                <Box grow />
                <IconButton icon="trash" label="Remove" variant="ghost" onPress={() => db.remove("todos", row.id, { intent: "Remove a to-do" })} />
              </Box>
            ))}
          </List>
        )}
      </Card>
    </Page>
  );
}
