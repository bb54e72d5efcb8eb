// Prints every user table of an Access file as JSON, read with mdb-reader:
// {"TABLE": {"columns": [{"name", "type"}], "rows": [[value, ...], ...]}}.
// Dates are given as their stored day number (days since 1899-12-30), binary values as
// upper-case hexadecimal, so nothing is lost on the way.
import MDBReader from "mdb-reader";
import { readFileSync } from "node:fs";

const reader = new MDBReader(readFileSync(process.argv[2]), { password: process.argv[3] ?? "" });
const out = {};
for (const name of reader.getTableNames()) {
  const table = reader.getTable(name);
  const columns = table.getColumns().map((c) => ({ name: c.name, type: c.type }));
  const rows = table.getData().map((row) =>
    columns.map(({ name: column, type }) => {
      const value = row[column];
      if (value === null || value === undefined) return null;
      if (type === "datetime") return value.getTime() / 86400000 + 25569;
      if (Buffer.isBuffer(value)) return value.toString("hex").toUpperCase();
      return value;
    }),
  );
  out[name] = { columns, rows };
}
process.stdout.write(JSON.stringify(out));
