import {
  Box, Page, Card, List, Text, Button, IconButton, Input, Badge, Stat, Chart, Menu, Dialog, Canvas, Shortcut, Tabs, Tab,
  Slider, DatePicker, RichTextEditor, Image, Scroll, Avatar, Checkbox, toast, useState, useEffect, useMotion, useQuery,
  useStored, useMembers, usePresence, useEvent, sql, db, format, definePages, navigate, copy, saveFile, pickFile,
  type Row, type FrameProps, type Shape, type CanvasPoint,
} from "zorv";
import { Extras } from "./extras";

function Issues() {
  const { rows, loading } = useQuery<Row<"issues">>(sql`select * from issues order by editedAt desc`);
  const [title, setTitle] = useState("");
  const [tab, setTab] = useState("open");
  const [view, setView] = useStored("view", "list");
  const members = useMembers();
  const others = usePresence({ viewing: view });
  const shake = useMotion();
  useEvent("tracker", "paid", (value) => toast(format.money(value.amount, "JPY")));
  useEffect(() => {
    const timer = setInterval(() => setView(view), 1000);
    return () => clearInterval(timer);
  }, [view]);
  async function add() {
    if (title === "") return void (await shake.start({ x: [0, -6, 6, 0] }));
    await db.insert("issues", { title, editedAt: new Date().toISOString() }, { intent: `Add ${title}` });
    setTitle("");
  }
  const total = rows.reduce((sum, row) => sum + row.cost, 0);
  return (
    <Page>
      <Shortcut keys="cmd+n" onPress={add} />
      <Box columns={3} gap={6}>
        <Stat label="This month" value={format.money(total, "JPY")} sub={`${rows.length} issues`} />
      </Box>
      <Chart type="bar" labels={["May", "June"]} series={[{ name: "Spent", values: [total, 0], tone: "app" }]} />
      <Input value={title} placeholder="New issue" onChange={setTitle} onSubmit={add}
        suggestions={[{ trigger: "@", items: members.map((m) => ({ label: m.name, value: m.id })) }]} />
      <Button label="Add" icon="plus" variant="primary" onPress={add} />
      <Box animate={shake} direction="row" gap={4}>
        {others.map((o) => <Avatar key={o.member.id} name={o.member.name} color={o.member.color} />)}
      </Box>
      <Tabs value={tab} onChange={setTab}>
        <Tab label="Open" value="open">
          <Card title="Issues" padding={0}>
            <List>
              {loading ? <Text tone="muted">…</Text> : rows.map((row) => (
                <Box key={row.id} direction="row" gap={4} align="center" enter={{ opacity: 0, y: 8 }} exit={{ opacity: 0 }} layout
                  onPress={() => navigate("issue", { id: row.id })}>
                  <Checkbox checked={row.done}
                    onChange={(done) => db.update("issues", row.id, { done }, { intent: "Tick the issue" })} />
                  <Text variant="caption" tone="muted">Updated {format.relative(row.editedAt)}</Text>
                  {row.done && <Badge tone="ok" label="Paid" />}
                </Box>
              ))}
            </List>
          </Card>
        </Tab>
        <Tab label="Done" value="done"><Text>{format.number(rows.length)}</Text></Tab>
      </Tabs>
    </Page>
  );
}

function IssuePage({ id }: { id: number }) {
  const { rows } = useQuery<Row<"issues">>(sql`select * from issues where id = ${id}`);
  const strokes = useQuery<Row<"strokes">>(sql`select * from strokes where issue = ${id}`).rows;
  const [asking, setAsking] = useState(false);
  const [volume, setVolume] = useState(50);
  const row = rows[0];
  if (row === undefined) return <Page title="Issue" />;
  const shapes: Shape[] = strokes.map((s) => ({ type: "stroke", id: s.id, points: s.points as CanvasPoint[], color: s.color ?? "ink", width: s.width }));
  async function remove() {
    await db.remove("issues", row.id, { intent: `Remove ${row.title}` });
  }
  async function addPhoto() {
    const [photo] = await pickFile({ accept: ["image/*"] });
    if (photo) await db.update("issues", row.id, { photo }, { intent: "Add a photo" });
  }
  function act(value: string) {
    if (value === "copy") copy(row.title);
    else if (value === "photo") void addPhoto();
    else if (value === "save") void saveFile({ name: "Issue.md", document: { title: row.title, markdown: row.body } });
    else if (value === "remove") setAsking(true);
  }
  return (
    <Page title={row.title}>
      <Menu items={[{ label: "Copy", value: "copy", shortcut: "cmd+d" }, { label: "Add a photo", value: "photo" },
        { label: "Save", value: "save" }, { separator: true }, { label: "Remove", value: "remove", danger: true }]}
        onSelect={act}>
        <IconButton icon="dots" label="More" />
      </Menu>
      <Dialog open={asking} title="Remove this issue?"
        actions={[{ label: "Cancel", value: "no" }, { label: "Remove", value: "yes", variant: "danger" }]}
        onClose={(v) => { setAsking(false); if (v === "yes") void remove(); }} />
      {row.photo && <Image src={row.photo} width="fill" height={160} radius="md" />}
      <DatePicker value={row.dueOn} onChange={(dueOn) => db.update("issues", row.id, { dueOn }, { intent: "Change the due day" })} />
      <Slider value={volume} max={100} onChange={setVolume} />
      <RichTextEditor value={row.body} shared={{ table: "issues", id: row.id, column: "body" }}
        onCommit={(body) => db.update("issues", row.id, { body }, { intent: "Edit the issue" })} />
      <Canvas shapes={shapes} view="fit" ink={{ width: 3 }}
        onStroke={(stroke) => db.insert("strokes", { issue: row.id, points: stroke.points, width: stroke.width }, { intent: "Draw" })} />
      <Scroll follow grow><Text>{format.date(row.editedAt, "time", { timeZone: "Europe/Paris" })}</Text></Scroll>
    </Page>
  );
}

function Frame(shown: FrameProps) {
  return <Box direction="row" height="fill"><Text>{shown.page}</Text>{shown.children}</Box>;
}

export default definePages({ issues: Issues, issue: { page: IssuePage, params: { id: "number" } }, extras: Extras }, { frame: Frame });
