// The module "zorv/schema": the column makers that an app's schema.ts is written with.
class Column {
  constructor(type, options) {
    this.type = type;
    this.options = Object.freeze({ ...options });
    Object.freeze(this);
  }
  default(value) { return new Column(this.type, { ...this.options, default: value }); }
  optional() { return new Column(this.type, { ...this.options, optional: true }); }
}
Object.freeze(Column.prototype);
Object.freeze(Column);
export const text = () => new Column("text", {});
export const integer = () => new Column("integer", {});
export const real = () => new Column("real", {});
export const boolean = () => new Column("boolean", {});
export const date = () => new Column("date", {});
export const datetime = () => new Column("datetime", {});
export const json = () => new Column("json", {});
export const money = (currency) => new Column("money", { currency });
export const table = (name, columns) => Object.freeze({ name, columns: Object.freeze({ ...columns }) });
