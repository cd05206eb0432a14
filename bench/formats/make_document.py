#!/usr/bin/env python3
"""A generated document of about SIZE megabytes of text (default 5) with
paragraph and character styles, direct formatting, tables and fields, as
.odt or .docx (by the output's extension). The XML is written directly
(zipfile), so that making it takes seconds whatever its size; python3-docx,
python3-odf, pandoc and odt2txt read the results.

    make_document.py OUT.odt|OUT.docx [SIZE_MB] [--plain] [--text TEXT]

--plain: paragraphs of text only (no styles, tables or fields); the test of
a large body uses it. --text: the document's text also into TEXT, a line a
paragraph (UTF-8, LF), as mirel saves it as .txt.
"""
import random
import sys
import zipfile

WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda my "
         "ny xi omikron pi rho sigma tau ypsilon phi chi psi omega Fuchs "
         "springt über den faulen Hund fünf Äpfel größer").split()


def paragraphs(total_bytes, plain):
    """(kind, runs) items until the text reaches total_bytes: kind is
    'heading', 'para' or 'table'; runs are (text, style) with style None,
    'b', 'i' or 'field'."""
    rng = random.Random(7)
    size = 0
    n = 0
    while size < total_bytes:
        n += 1
        if not plain and n % 40 == 1:
            text = f"Kapitel {n // 40 + 1}"
            yield "heading", [(text, None)]
            size += len(text)
            continue
        if not plain and n % 25 == 0:
            cells = [[" ".join(rng.choice(WORDS) for _ in range(4)) for _ in range(3)]
                     for _ in range(4)]
            yield "table", cells
            size += sum(len(c) for row in cells for c in row)
            continue
        runs = []
        for k in range(6):
            text = " ".join(rng.choice(WORDS) for _ in range(12)) + " "
            style = None if plain or k % 3 == 0 else ("b" if k % 3 == 1 else "i")
            runs.append((text, style))
        if not plain and n % 10 == 0:
            runs.append(("", "field"))
        yield "para", runs
        size += sum(len(t.encode()) for t, _ in runs)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


DOCX_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>
</Types>"""
DOCX_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>
</Relationships>"""
DOCX_DOC_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>"""
DOCX_CORE = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:title>Bench</dc:title><dc:creator>make_document.py</dc:creator>
</cp:coreProperties>"""
W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
DOCX_STYLES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="{W}">
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:rPr><w:sz w:val="22"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:before="240" w:after="120"/></w:pPr><w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Body"><w:name w:val="Body"/><w:basedOn w:val="Normal"/><w:pPr><w:jc w:val="both"/><w:ind w:firstLine="284"/></w:pPr></w:style>
<w:style w:type="character" w:styleId="Emphasis"><w:name w:val="Emphasis"/><w:rPr><w:i/></w:rPr></w:style>
</w:styles>"""


def docx_runs(runs):
    out = []
    for text, style in runs:
        if style == "field":
            out.append('<w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>')
            continue
        props = {"b": "<w:rPr><w:b/></w:rPr>",
                 "i": '<w:rPr><w:rStyle w:val="Emphasis"/></w:rPr>'}.get(style, "")
        out.append(f'<w:r>{props}<w:t xml:space="preserve">{esc(text)}</w:t></w:r>')
    return "".join(out)


def docx_body(items):
    for kind, content in items:
        if kind == "heading":
            yield f'<w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr>{docx_runs(content)}</w:p>\n'
        elif kind == "para":
            yield f'<w:p><w:pPr><w:pStyle w:val="Body"/></w:pPr>{docx_runs(content)}</w:p>\n'
        else:
            rows = "".join(
                "<w:tr>" + "".join(
                    f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr>'
                    f"<w:p><w:r><w:t>{esc(c)}</w:t></w:r></w:p></w:tc>" for c in row) + "</w:tr>"
                for row in content)
            yield ('<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/></w:tblPr><w:tblGrid>'
                   + '<w:gridCol w:w="3000"/>' * 3 + f"</w:tblGrid>{rows}</w:tbl>\n")


def write_docx(path, items):
    body = "".join(docx_body(items))
    document = (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                f'<w:document xmlns:w="{W}"><w:body>\n{body}<w:sectPr/></w:body></w:document>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", DOCX_TYPES)
        z.writestr("_rels/.rels", DOCX_RELS)
        z.writestr("word/_rels/document.xml.rels", DOCX_DOC_RELS)
        z.writestr("word/styles.xml", DOCX_STYLES)
        z.writestr("docProps/core.xml", DOCX_CORE)
        z.writestr("word/document.xml", document)


NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:dc="http://purl.org/dc/elements/1.1/" '
      'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"')
ODT_MANIFEST = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
<manifest:file-entry manifest:full-path="meta.xml" manifest:media-type="text/xml"/>
</manifest:manifest>"""
ODT_STYLES = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles {NS} office:version="1.2"><office:styles>
<style:style style:name="Standard" style:family="paragraph"><style:text-properties fo:font-size="11pt"/></style:style>
<style:style style:name="Heading_20_1" style:display-name="Heading 1" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:margin-top="0.4cm" fo:margin-bottom="0.2cm"/><style:text-properties fo:font-size="16pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Body" style:family="paragraph" style:parent-style-name="Standard"><style:paragraph-properties fo:text-align="justify" fo:text-indent="0.5cm"/></style:style>
<style:style style:name="Emphasis" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
</office:styles></office:document-styles>"""
ODT_META = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-meta {NS} office:version="1.2"><office:meta><dc:title>Bench</dc:title></office:meta></office:document-meta>"""


def odt_runs(runs):
    out = []
    for text, style in runs:
        if style == "field":
            out.append('<text:page-number text:select-page="current">1</text:page-number>')
        elif style == "b":
            out.append(f'<text:span text:style-name="T1">{esc(text)}</text:span>')
        elif style == "i":
            out.append(f'<text:span text:style-name="Emphasis">{esc(text)}</text:span>')
        else:
            out.append(esc(text))
    return "".join(out)


def odt_body(items):
    tables = 0
    for kind, content in items:
        if kind == "heading":
            yield (f'<text:h text:style-name="Heading_20_1" text:outline-level="1">'
                   f"{odt_runs(content)}</text:h>\n")
        elif kind == "para":
            yield f'<text:p text:style-name="Body">{odt_runs(content)}</text:p>\n'
        else:
            tables += 1
            rows = "".join(
                "<table:table-row>" + "".join(
                    f"<table:table-cell><text:p>{esc(c)}</text:p></table:table-cell>"
                    for c in row) + "</table:table-row>" for row in content)
            yield (f'<table:table table:name="Tabelle{tables}">'
                   f'<table:table-column table:number-columns-repeated="3"/>{rows}</table:table>\n')


def write_odt(path, items):
    body = "".join(odt_body(items))
    content = (f'<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content {NS} '
               'office:version="1.2"><office:automatic-styles>'
               '<style:style style:name="T1" style:family="text">'
               '<style:text-properties fo:font-weight="bold"/></style:style>'
               f"</office:automatic-styles><office:body><office:text>\n{body}"
               "</office:text></office:body></office:document-content>")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.text",
                   compress_type=zipfile.ZIP_STORED)
        z.writestr("META-INF/manifest.xml", ODT_MANIFEST)
        z.writestr("styles.xml", ODT_STYLES)
        z.writestr("meta.xml", ODT_META)
        z.writestr("content.xml", content)


def main():
    args = sys.argv[1:]
    plain = "--plain" in args
    text = None
    if "--text" in args:
        i = args.index("--text")
        text = args[i + 1]
        del args[i:i + 2]
    args = [a for a in args if a != "--plain"]
    if not args:
        sys.exit(__doc__)
    out = args[0]
    size = float(args[1]) if len(args) > 1 else 5.0
    items = list(paragraphs(int(size * 1e6), plain))
    if out.endswith(".docx"):
        write_docx(out, items)
    elif out.endswith(".odt"):
        write_odt(out, items)
    else:
        sys.exit("make_document.py: the output must end in .odt or .docx")
    if text:
        if not plain:
            sys.exit("make_document.py: --text goes with --plain")
        with open(text, "w", encoding="utf-8", newline="\n") as f:
            for _, runs in items:
                f.write("".join(t for t, _ in runs) + "\n")


if __name__ == "__main__":
    main()
