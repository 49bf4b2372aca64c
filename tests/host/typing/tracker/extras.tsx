// The doc comments' examples of the kit and services, each as it stands there but for the
// names of this app's tables.
import {
  Box, Page, Card, Text, Button, TextArea, Checkbox, Switch, Select, Segmented, NumberField, Slider, ColorPicker, Icon,
  Avatar, Tile, Swatch, Divider, Spacer, Progress, Table, Markdown, CodeEditor, MarkdownEditor, DropZone, Zoom, Audio,
  Video, Camera, Microphone, Popover, Tooltip, toast, useState, useMemo, useEffect, useQuery, useMembers, useChannel,
  sql, db, format, send, setBadge, print, copy, openLink, goBack, type Row, type FileRef, type ZoomView,
} from "zorv";

function ExpenseRow({ row }: { row: Row<"issues"> }) { return <Text>{row.title}</Text>; }

export function Extras() {
  const rows = useQuery<Row<"issues">>(sql`select * from issues`).rows;
  const tag = useQuery<Row<"tags">>(sql`select * from tags`).rows[0];
  const episode = useQuery<Row<"episodes">>(sql`select * from episodes`).rows[0];
  const snippet = useQuery<Row<"snippets">>(sql`select * from snippets`).rows[0];
  const [draft, setDraft] = useState("");
  const [reminders, setReminders] = useState(false);
  const [category, setCategory] = useState<string | null>(null);
  const categories = ["Food", "Travel"];
  const [range, setRange] = useState("week");
  const [servings, setServings] = useState<number | null>(2);
  const [low, setLow] = useState(0);
  const [high, setHigh] = useState(50000);
  const [view, setView] = useState<ZoomView | "fit">("fit");
  const [open, setOpen] = useState(false);
  const members = useMembers();
  const total = useMemo(() => rows.reduce((sum, r) => sum + r.cost, 0), [rows]);
  const overdue = rows.filter((row) => !row.done);
  const done = rows.length - overdue.length;
  const count = rows.length;
  useEffect(() => setBadge(overdue.length), [overdue.length]);
  useChannel("reaction", (value, from) => toast(`${from.name} reacted`));
  async function add(title: string) {
    await db.insert("issues", { title, editedAt: new Date().toISOString() }, { intent: `Add ${title}` }); goBack();
  }
  function addPhotos(files: FileRef[]) {
    for (const photo of files) void db.insert("photos", { photo }, { intent: "Add a photo" });
  }
  function save(body: string) {
    const row = rows[0];
    if (row) void db.update("issues", row.id, { body }, { intent: "Edit the issue" });
  }
  return (
    <Page title="Extras">
      <TextArea value={draft} rows={4} placeholder="Write a comment" onChange={setDraft} />
      {rows.map((row) => (
        <Box key={row.id}>
          <ExpenseRow row={row} />
          <Checkbox checked={row.done} label={row.title} onChange={(done) => db.update("issues", row.id, { done }, { intent: done ? "Tick it off" : "Untick it" })} />
          <Markdown text={row.body} />
          <MarkdownEditor value={row.body} layout="split" onCommit={save} />
          <Button label="Copy" onPress={() => copy(row.title)} />
        </Box>
      ))}
      <Switch checked={reminders} label="Remind me" onChange={setReminders} />
      <Select value={category} options={categories.map((c) => ({ value: c, label: c }))} placeholder="Category" onChange={setCategory} />
      <Segmented value={range} options={[{ value: "week", label: "Week" }, { value: "month", label: "Month" }]} onChange={setRange} />
      <NumberField value={servings} min={1} max={24} label="Servings" onChange={setServings} />
      <Slider value={[low, high]} max={50000} step={1000} onChange={([from, to]) => { setLow(from); setHigh(to); }} />
      {tag && <ColorPicker value={tag.color} onCommit={(color) => db.update("tags", tag.id, { color }, { intent: "Change the tag's color" })} />}
      {tag && <Swatch color={tag.color} />}
      <Icon name="clock" tone="muted" />
      {members.map((m) => <Avatar key={m.id} name={m.name} color={m.color} size={24} />)}
      <Tile icon="star" color="yellow" />
      <Divider />
      <Box direction="row"><Text>Total</Text><Spacer /><Text numeric>{format.money(total, "JPY")}</Text></Box>
      <Progress value={done / Math.max(count, 1)} tone="ok" />
      <Table columns={[{ key: "title", label: "Title" }, { key: "amount", label: "Amount", align: "end" }]} rows={rows.map((r) => ({ title: r.title, amount: format.money(r.cost, "JPY") }))} />
      {snippet && <CodeEditor value={snippet.query} language="sql" onCommit={(query) => db.update("snippets", snippet.id, { query }, { intent: "Edit the query" })} />}
      <DropZone accept={["image/*"]} onDrop={addPhotos} onRefuse={(reason) => toast(reason, { tone: "warn" })}><Text tone="muted">Drop photos here</Text></DropZone>
      <Zoom view={view} onView={setView}><Box direction="row" gap={8}><Card title="One" /></Box></Zoom>
      {episode && <Audio src={episode.recording} startAt={episode.pausedAt} onPause={(at) => db.update("episodes", episode.id, { pausedAt: at.time }, { intent: "Keep the place" })} />}
      {episode && <Video src={episode.clip} width="fill" height={240} radius="md" />}
      <Camera onCapture={(photo) => db.insert("photos", { photo }, { intent: "Take a photo" })} onRefuse={(reason) => toast(reason)} />
      <Microphone onCapture={(memo) => db.insert("memos", { memo }, { intent: "Record a memo" })} />
      <Popover open={open} onOpen={() => setOpen(true)} onClose={() => setOpen(false)}><Button label="Filter" icon="filter" /><Box padding={6}><Text>Filters</Text></Box></Popover>
      <Tooltip text="Due tomorrow"><Icon name="clock" /></Tooltip>
      <Button label="React" onPress={() => send("reaction", { icon: "heart" })} />
      <Button label="Print" onPress={() => print({ title: "Invoice", markdown: draft })} />
      <Button label="Help" onPress={() => openLink("https://example.com/help")} />
      <Button label="Add" onPress={() => add(draft)} />
    </Page>
  );
}
