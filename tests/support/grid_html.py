#!/usr/bin/env python3
"""Reads a picture's HTML page (the month at a glance) with Python's own
HTML parser and prints what a reader of the page sees, a TAB-separated line
each, with CR, LF, TAB and backslash escaped as the dialog lines escape
them:
  TITLE  text
  LEGEND class  colour (from the page's style)  label
  HEAD   level  text  colspan        (the header rows)
  CELL   row label  column index  state  text  title   (filled cells)
  ASIDE  label  state  text  title
The page must be well formed: every element it opens it closes."""
import html.parser
import re
import sys


def esc(text):
    return (text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t"))


class Page(html.parser.HTMLParser):
    VOID = {"meta", "br", "img", "link"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.out, self.style = [], [], ""
        self.text, self.cell, self.row, self.column = "", None, None, 0
        self.head_level, self.in_aside, self.in_thead = -1, False, False

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.stack.append(tag)
        a = dict(attrs)
        if tag == "table":
            self.in_aside = "aside" in a.get("class", "")
        if tag == "thead":
            self.in_thead = True
        if tag == "tr":
            self.row, self.column = None, 0
            if self.in_thead:
                self.head_level += 1
        if tag in ("td", "th"):
            self.cell = (tag, a)
        if tag == "span" and "class" in a and "li" in self.stack:
            self.legend_class = a["class"]
        if tag != "span":
            self.text = ""

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            raise SystemExit("unbalanced </%s> after %s" % (tag, self.stack))
        self.stack.pop()
        if tag == "thead":
            self.in_thead = False
        if tag == "title":
            self.out.append("TITLE\t" + esc(self.text))
        if tag == "style":
            self.style = self.text
        if tag == "li":
            colour = re.search(r"td\.%s,span\.%s\{background:(#[0-9a-f]{6})" % (self.legend_class, self.legend_class), self.style)
            self.out.append("LEGEND\t%s\t%s\t%s" % (self.legend_class, colour.group(1) if colour else "", esc(self.text)))
        if tag in ("td", "th"):
            kind, a = self.cell
            if self.in_thead:
                self.out.append("HEAD\t%d\t%s\t%s" % (self.head_level, esc(self.text), a.get("colspan", "1")))
            elif kind == "th":
                self.row = self.text
            elif "data-state" in a:
                title = a.get("title", "")
                if self.in_aside:
                    self.out.append("ASIDE\t%s\t%s\t%s\t%s" % (esc(self.row), a["data-state"], esc(self.text), esc(title)))
                else:
                    self.out.append("CELL\t%s\t%d\t%s\t%s\t%s" % (esc(self.row), self.column, a["data-state"], esc(self.text), esc(title)))
            if kind == "td":
                self.column += 1
            self.cell = None

    def handle_data(self, data):
        self.text += data


page = Page()
with open(sys.argv[1], encoding="utf-8") as f:
    text = f.read()
    if "<script" in text or " src=" in text or " href=" in text:
        raise SystemExit("the page reaches outside itself")
    page.feed(text)
    page.close()
if page.stack:
    raise SystemExit("unclosed: %s" % page.stack)
print("\n".join(page.out))
