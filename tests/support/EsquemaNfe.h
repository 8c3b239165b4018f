/*
 * Turns a text document into an element tree, writes that tree as XML and gathers every reason it
 * falls short. EsquemaNfe keeps the schema in two forms, a node tree that answers which children
 * an element may have and a compiled form that validates the finished XML. leDocumento walks the
 * lines, using the node tree to place each NoNfe, then adds the derived fields and serializes.
 * regrasNfe works on the NoNfe tree and not on the XML, so it can still report when validation
 * fails. confereDocumento runs the three steps in that order and joins their messages; an empty
 * result means that none of them objected.
 */
#pragma once
// The document text file read as the emitter reads it, turned into the NF-e 4.00 XML and checked
// against the official schema (tests/fiscal/schemas/nfe-4.00, copied beside the test programs as
// schemas_nfe/) and against the cross-field rules of the Manual de Orientação.
//
// Reading: a "[group]" line opens the schema element of that name (letter case ignored) found
// below the group open now or, failing that, below one of its parents, one wrapper deep at most
// ([ICMS00] opens imposto/ICMS/ICMS00, [dup] opens cobr/dup); every group line opens a new
// element. A "key = value" line is the child element of that name of the open group; a key the
// group has not is an error; an empty value writes no element. Children are put in the schema's
// order. What the emitter adds itself is added here the same way: ide/tpAmb (2 when the
// homologation text is in the file, else 1), ide/tpEmis 1, ide/cDV, the access key as
// infNFe/@Id, the time zone -03:00 of dhEmi/dhSaiEnt, det/@nItem.
//
// The document is not signed yet: the copy of the schema used here makes ds:Signature optional
// (the one change), so the rest is checked as the authority checks it before the signature.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vk::test::nfe {

// Holds the schema for the life of the process. Every NoNfe::def points into the node tree owned
// here, so no document may outlive it and the tree must not be freed or reloaded while documents
// exist.
class EsquemaNfe {
public:
    // The schema is loaded on the first call, which must come after QCoreApplication has been
    // created, because the constructor asks it for the program's folder. A failed load is not
    // tried again; erroCarga keeps the reason.
    static EsquemaNfe& instancia()
    {
        static EsquemaNfe e;
        return e;
    }
    bool carregado() const { return m_schema != nullptr; }
    const QString& erroCarga() const { return m_erroCarga; }

    // Empty when the XML is valid; else the schema's messages, one a line.
    QString valida(const QByteArray& xml)
    {
        if (!m_schema) return QStringLiteral("esquema não carregado: ") + m_erroCarga;
        // XML_PARSE_NONET keeps libxml2 from fetching anything over the network while parsing.
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
        if (!doc) return QStringLiteral("XML mal formado");
        QStringList erros;
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(m_schema);
        // libxml2 takes a plain C function pointer, so the lambda captures nothing and the list
        // reaches it through the context pointer. Each message is copied into a QString before the
        // error object goes away.
        xmlSchemaSetValidStructuredErrors(
            v,
            [](void* ctx, xmlErrorPtr e) {
                static_cast<QStringList*>(ctx)->append(QString::fromUtf8(e->message).trimmed());
            },
            &erros);
        const int r = xmlSchemaValidateDoc(v, doc);
        xmlSchemaFreeValidCtxt(v);
        xmlFreeDoc(doc);
        // A nonzero result without a message, such as an internal validator error, must still
        // count as invalid, since callers take an empty string for success.
        if (r != 0 && erros.isEmpty()) erros << QStringLiteral("inválido");
        return erros.join(QLatin1Char('\n'));
    }

    // The schema elements a definition holds as children, in order (through sequences, choices
    // and named types).
    std::vector<xmlNodePtr> filhos(xmlNodePtr def)
    {
        std::vector<xmlNodePtr> r;
        if (!def) return r;
        xmlNodePtr tipo = nullptr;
        const QString t = atributo(def, "type");
        // A named type is looked up in m_tipos. Built-in xs: types and names that are not a
        // complexType leave tipo null, and then an inline complexType under the element is tried.
        // With neither, the list stays empty and the element counts as a leaf.
        if (!t.isEmpty() && !t.startsWith(QLatin1String("xs:"))) tipo = m_tipos.value(t);
        if (!tipo)
            for (xmlNodePtr c = def->children; c; c = c->next)
                if (eh(c, "complexType")) tipo = c;
        if (tipo) coleta(tipo, r);
        return r;
    }
    // A leaf carries text and not child elements, which is how the reader tells a key from a
    // group. An element declared by ref is a leaf too, as filhos does not follow references.
    bool folha(xmlNodePtr def)
    {
        return filhos(def).empty();
    }
    // An element declared by reference has no name attribute, so the part of ref after the last
    // colon is used: ds:Signature gives Signature.
    static QString nome(xmlNodePtr def)
    {
        const QString n = atributo(def, "name");
        return n.isEmpty() ? atributo(def, "ref").section(QLatin1Char(':'), -1) : n;
    }
    // The definition from which all reading starts. It is null when the layout could not be read,
    // and leDocumento stops on that.
    xmlNodePtr infNFe()
    {
        std::vector<xmlNodePtr> r;
        if (m_tnfe) coleta(m_tnfe, r);
        for (xmlNodePtr c : r)
            if (nome(c) == QLatin1String("infNFe")) return c;
        return nullptr;
    }

    static QString atributo(xmlNodePtr n, const char* a)
    {
        // xmlGetProp returns an allocated copy that the caller must release with xmlFree. A
        // missing attribute and an empty one both come back as an empty string.
        xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(a));
        if (!v) return {};
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }

private:
    EsquemaNfe()
    {
        const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/schemas_nfe/");
        m_leiaute = xmlReadFile((pasta + QStringLiteral("leiauteNFe_v4.00.xsd")).toUtf8().constData(), nullptr, XML_PARSE_NONET);
        if (!m_leiaute) {
            m_erroCarga = QStringLiteral("leiauteNFe_v4.00.xsd não lido em ") + pasta;
            return;
        }
        xmlNodePtr raiz = xmlDocGetRootElement(m_leiaute);
        // Only the complex types directly under the schema root are indexed, since these are the
        // ones a type attribute can name. Inline types are found by filhos instead.
        for (xmlNodePtr c = raiz->children; c; c = c->next)
            if (eh(c, "complexType")) m_tipos.insert(atributo(c, "name"), c);
        m_tnfe = m_tipos.value(QStringLiteral("TNFe"));
        // Not signed yet: the signature may be absent (only in this copy), and the document
        // element NFe of nfe_v4.00.xsd.
        std::function<void(xmlNodePtr)> assinatura = [&](xmlNodePtr n) {
            // Searches the whole TNFe definition at any depth. It must run before the document is
            // copied and compiled below, or the compiled schema would still demand the signature.
            for (xmlNodePtr c = n->children; c; c = c->next) {
                if (eh(c, "element") && atributo(c, "ref") == QLatin1String("ds:Signature"))
                    xmlSetProp(c, reinterpret_cast<const xmlChar*>("minOccurs"), reinterpret_cast<const xmlChar*>("0"));
                else if (c->type == XML_ELEMENT_NODE)
                    assinatura(c);
            }
        };
        if (m_tnfe) assinatura(m_tnfe);
        // The layout gets a global NFe element of type TNFe so that a document with that root can
        // be validated against it. Reusing the root's namespace makes the new node a schema
        // element and not a foreign one.
        xmlNodePtr nfe = xmlNewChild(raiz, raiz->ns, reinterpret_cast<const xmlChar*>("element"), nullptr);
        xmlSetProp(nfe, reinterpret_cast<const xmlChar*>("name"), reinterpret_cast<const xmlChar*>("NFe"));
        xmlSetProp(nfe, reinterpret_cast<const xmlChar*>("type"), reinterpret_cast<const xmlChar*>("TNFe"));
        // libxml2 may modify a document while it parses it as a schema. Compiling a copy leaves
        // m_leiaute intact, and with it the nodes that m_tipos and m_tnfe point to.
        xmlDocPtr copia = xmlCopyDoc(m_leiaute, 1);
        xmlSchemaParserCtxtPtr p = xmlSchemaNewDocParserCtxt(copia);
        m_schema = xmlSchemaParse(p);
        xmlSchemaFreeParserCtxt(p);
        if (!m_schema) m_erroCarga = QStringLiteral("esquema não compilado");
    }
    static bool eh(xmlNodePtr n, const char* local)
    {
        // Compares the local name only, so the prefix used for the schema namespace does not
        // matter.
        return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(local)) == 0;
    }
    void coleta(xmlNodePtr n, std::vector<xmlNodePtr>& r)
    {
        // Stops at each element found and goes down only through the containers named here, so the
        // result holds direct children and never grandchildren. The alternatives of a choice are
        // listed one after the other, as if all were allowed; deciding between them is left to the
        // validation.
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (eh(c, "element")) r.push_back(c);
            else if (eh(c, "sequence") || eh(c, "choice") || eh(c, "complexContent") || eh(c, "extension")) coleta(c, r);
        }
    }

    // Owns the nodes behind m_tnfe, m_tipos and the def of each NoNfe.
    xmlDocPtr m_leiaute = nullptr;
    xmlSchemaPtr m_schema = nullptr;
    xmlNodePtr m_tnfe = nullptr;
    // Named complex types by name; the nodes belong to m_leiaute.
    QHash<QString, xmlNodePtr> m_tipos;
    QString m_erroCarga;
};

// One element of the document being read.
struct NoNfe {
    // Spelled as in the schema, whatever letter case the text file used, so later lookups can
    // compare exactly.
    QString nome;
    // Text of a leaf, not yet escaped. It is written only when the node has no children.
    QString valor;
    // Borrowed from the schema tree. It decides which keys and groups the node accepts and where
    // it stands among its siblings in the XML.
    xmlNodePtr def = nullptr;
    // Null at the root, which ends the upward search for a group.
    NoNfe* pai = nullptr;
    // The nodes are held by pointer so that their addresses stay the same when the vector grows;
    // pai and the reader's open group rely on that.
    std::vector<std::unique_ptr<NoNfe>> filhos;
    // Written in the order of insertion. The rules read the item number from the first attribute
    // of det, so nItem must stay first there.
    QList<QPair<QString, QString>> atributos;

    // Appends without looking for an existing child of that name, so repeated calls give repeated
    // elements. The returned pointer remains owned by this node.
    NoNfe* novo(const QString& n, xmlNodePtr d)
    {
        filhos.push_back(std::make_unique<NoNfe>());
        NoNfe* f = filhos.back().get();
        f->nome = n;
        f->def = d;
        f->pai = this;
        return f;
    }
    NoNfe* filho(const QString& n) const
    {
        for (const auto& f : filhos)
            if (f->nome == n) return f.get();
        return nullptr;
    }
    std::vector<NoNfe*> todos(const QString& n) const
    {
        std::vector<NoNfe*> r;
        for (const auto& f : filhos)
            if (f->nome == n) r.push_back(f.get());
        return r;
    }
    // The descendants of that name, at any depth.
    void busca(const QString& n, std::vector<const NoNfe*>& r) const
    {
        // Parents come before their descendants, and the node on which the call is made is not
        // tested itself.
        for (const auto& f : filhos) {
            if (f->nome == n) r.push_back(f.get());
            f->busca(n, r);
        }
    }
    // Follows a path such as emit/CRT, taking the first child of each name. A missing step gives
    // an empty string, the same as an element without text.
    QString texto(const QString& caminho) const
    {
        const NoNfe* a = this;
        for (const QString& p : caminho.split(QLatin1Char('/'))) {
            a = a->filho(p);
            if (!a) return {};
        }
        return a->valor;
    }
    // An absent or unreadable number counts as 0, so optional amounts can be summed without a
    // test. Code that must tell absent from zero asks filho first. The decimal sign is the point
    // in any locale.
    double num(const QString& caminho) const { return texto(caminho).toDouble(); }
};

// The document read from its text file; `erro` says why it could not be read.
struct DocumentoNfe {
    std::unique_ptr<NoNfe> infNFe;
    // Left empty when reading stopped before the XML was written; confereDocumento tests this.
    QByteArray xml;
    // Gathers one line per problem. Unknown groups and keys do not stop the reading, so it can be
    // filled while xml is filled too.
    QString erro;
    // The access key with its check digit, without the NFe prefix that the Id attribute carries.
    QString chave;
};

// Modulo 11 check digit with weights 2 to 9 counted from the right. For "55" the sum is 5x2 + 5x3
// = 25, the remainder 3 and the digit 8. The text must hold digits only, as each character is
// turned into a number by subtracting '0'.
inline int digitoChave(const QString& s)
{
    int soma = 0, peso = 2;
    for (auto i = s.size() - 1; i >= 0; --i) {
        soma += (s[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0. "6"
    // gives 12, remainder 1, digit 0.
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

// Reads the lines into a tree under infNFe, completes it with the derived fields and writes it as
// XML. Line errors are collected; only a missing schema or a missing ide or emit group ends the
// work early.
inline DocumentoNfe leDocumento(const QByteArray& bytes)
{
    EsquemaNfe& esq = EsquemaNfe::instancia();
    DocumentoNfe d;
    d.infNFe = std::make_unique<NoNfe>();
    d.infNFe->nome = QStringLiteral("infNFe");
    d.infNFe->def = esq.infNFe();
    if (!d.infNFe->def) {
        d.erro = QStringLiteral("esquema: ") + esq.erroCarga();
        return d;
    }
    // The input bytes are Windows-1252 while the XML is UTF-8, so accented letters must be decoded
    // here and encoded again at the end.
    QStringDecoder dec("Windows-1252");
    const QString texto = dec(bytes);
    NoNfe* atual = d.infNFe.get();
    int nItem = 0;
    bool homologacao = false;
    // Finds where a group belongs and creates it there. At each level the direct children are
    // tried before those one wrapper down, and only then the parent, so the nearest place wins.
    // With [fat] open, [dup] is not found in fat; the search climbs to cobr and adds it beside
    // fat.
    const auto acha = [&](NoNfe* de, const QString& grupo) -> NoNfe* {
        for (NoNfe* a = de; a; a = a->pai) {
            for (xmlNodePtr c : esq.filhos(a->def))
                if (EsquemaNfe::nome(c).compare(grupo, Qt::CaseInsensitive) == 0 && !esq.folha(c))
                    return a->novo(EsquemaNfe::nome(c), c);
            for (xmlNodePtr c : esq.filhos(a->def))
                for (xmlNodePtr cc : esq.filhos(c))
                    if (EsquemaNfe::nome(cc).compare(grupo, Qt::CaseInsensitive) == 0 && !esq.folha(cc)) {
                        // An existing wrapper is reused, so several [dup] lines share one cobr.
                        // Only the group itself is new each time.
                        NoNfe* meio = nullptr;
                        for (auto& f : a->filhos)
                            if (f->nome == EsquemaNfe::nome(c)) meio = f.get();
                        if (!meio) meio = a->novo(EsquemaNfe::nome(c), c);
                        return meio->novo(EsquemaNfe::nome(cc), cc);
                    }
        }
        return nullptr;
    };
    int n = 0;
    for (QString linha : texto.split(QStringLiteral("\r\n"))) {
        // Counted before blank lines are skipped, so the numbers in the messages match the lines
        // of the text.
        ++n;
        if (linha.trimmed().isEmpty()) continue;
        const QString t = linha.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString grupo = t.mid(1, t.size() - 2);
            NoNfe* g = acha(atual, grupo);
            // The open group stays as it was, so the keys that follow are looked up in it and may
            // add messages of their own.
            if (!g) {
                d.erro += QStringLiteral("linha %1: grupo [%2] fora do leiaute\n").arg(n).arg(grupo);
                continue;
            }
            // Items are numbered from 1 in the order in which their groups appear in the text.
            if (g->nome == QLatin1String("det")) g->atributos << qMakePair(QStringLiteral("nItem"), QString::number(++nItem));
            atual = g;
            continue;
        }
        // The first separator counts, so "xProd = A = B" gives the key xProd and the value "A =
        // B". The blanks on both sides are part of it: an empty value still needs the blank after
        // the sign. The value is not trimmed.
        const qsizetype igual = linha.indexOf(QStringLiteral(" = "));
        if (igual < 0) {
            d.erro += QStringLiteral("linha %1 sem chave: %2\n").arg(n).arg(linha);
            continue;
        }
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 3);
        // Tested before the key is looked up, so the text counts in any field, even under a key
        // that is then refused.
        if (valor.contains(QLatin1String("HOMOLOGACAO"))) homologacao = true;
        xmlNodePtr def = nullptr;
        for (xmlNodePtr c : esq.filhos(atual->def))
            if (EsquemaNfe::nome(c).compare(chave, Qt::CaseInsensitive) == 0 && esq.folha(c)) def = c;
        if (!def) {
            d.erro += QStringLiteral("linha %1: chave %2 fora do grupo %3\n").arg(n).arg(chave, atual->nome);
            continue;
        }
        // This comes after the key check, so an unknown key is reported even when its value is
        // empty.
        if (valor.isEmpty()) continue;
        atual->novo(EsquemaNfe::nome(def), def)->valor = valor;
    }
    // What the emitter adds.
    NoNfe* ide = d.infNFe->filho(QStringLiteral("ide"));
    NoNfe* emitente = d.infNFe->filho(QStringLiteral("emit"));
    // The access key is built from these two groups, so without them there is nothing to complete
    // and xml stays empty.
    if (!ide || !emitente) {
        d.erro += QStringLiteral("sem ide ou emit\n");
        return d;
    }
    // Looks up the definition of an added field. Without it the new node would have no place in
    // the schema's order and would be sorted last.
    const auto def = [&](NoNfe* pai, const char* nome) -> xmlNodePtr {
        for (xmlNodePtr c : esq.filhos(pai->def))
            if (EsquemaNfe::nome(c) == QLatin1String(nome)) return c;
        return nullptr;
    };
    // Only a time without an offset gets one: 08:30:00 becomes 08:30:00-03:00, while
    // 08:30:00-04:00 stays as written.
    for (const char* h : {"dhEmi", "dhSaiEnt"})
        if (NoNfe* x = ide->filho(QLatin1String(h)); x && !x->valor.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$"))))
            x->valor += QStringLiteral("-03:00");
    ide->novo(QStringLiteral("tpAmb"), def(ide, "tpAmb"))->valor = homologacao ? QStringLiteral("2") : QStringLiteral("1");
    ide->novo(QStringLiteral("tpEmis"), def(ide, "tpEmis"))->valor = QStringLiteral("1");
    const QString dh = ide->texto(QStringLiteral("dhEmi"));
    QString doc = emitente->texto(QStringLiteral("CNPJ"));
    // The key has 14 places for the issuer's number, so an 11-digit CPF gets three zeros in front.
    if (doc.isEmpty()) doc = emitente->texto(QStringLiteral("CPF")).rightJustified(14, QLatin1Char('0'));
    // From dhEmi come the last two digits of the year (position 2) and the month (position 5).
    // Series 7 becomes 007 and number 123 becomes 000000123. The literal 1 must equal the tpEmis
    // written above. With a two-digit cUF and mod and an eight-digit cNF this makes 43 digits, and
    // the check digit is the 44th.
    QString k = ide->texto(QStringLiteral("cUF")) + dh.mid(2, 2) + dh.mid(5, 2) + doc + ide->texto(QStringLiteral("mod"))
                + ide->texto(QStringLiteral("serie")).rightJustified(3, QLatin1Char('0'))
                + ide->texto(QStringLiteral("nNF")).rightJustified(9, QLatin1Char('0')) + QStringLiteral("1") + ide->texto(QStringLiteral("cNF"));
    // A key of any other length is written as it comes: the schema refuses it.
    const int dv = digitoChave(k);
    ide->novo(QStringLiteral("cDV"), def(ide, "cDV"))->valor = QString::number(dv);
    d.chave = k + QString::number(dv);
    d.infNFe->atributos << qMakePair(QStringLiteral("versao"), QStringLiteral("4.00"))
                        << qMakePair(QStringLiteral("Id"), QStringLiteral("NFe") + d.chave);

    // The XML, children in the schema's order.
    std::function<void(const NoNfe&, QString&, int)> escreve = [&](const NoNfe& no, QString& out, int nivel) {
        out += QString(nivel * 2, QLatin1Char(' ')) + QLatin1Char('<') + no.nome;
        for (const auto& [a, v] : no.atributos) out += QLatin1Char(' ') + a + QStringLiteral("=\"") + v.toHtmlEscaped() + QLatin1Char('"');
        // A group that received no keys also ends here and is written as an empty element.
        if (no.filhos.empty()) {
            out += QLatin1Char('>') + no.valor.toHtmlEscaped() + QStringLiteral("</") + no.nome + QStringLiteral(">\n");
            return;
        }
        out += QStringLiteral(">\n");
        const std::vector<xmlNodePtr> ordem = esq.filhos(no.def);
        std::vector<const NoNfe*> fs;
        for (const auto& f : no.filhos) fs.push_back(f.get());
        // Repeated elements such as det share one definition and so compare equal; the stable sort
        // keeps them in the order of the text. Only the list of pointers is sorted, so the tree
        // itself keeps the order of reading.
        std::stable_sort(fs.begin(), fs.end(), [&](const NoNfe* a, const NoNfe* b) {
            return std::find(ordem.begin(), ordem.end(), a->def) < std::find(ordem.begin(), ordem.end(), b->def);
        });
        for (const NoNfe* f : fs) escreve(*f, out, nivel + 1);
        out += QString(nivel * 2, QLatin1Char(' ')) + QStringLiteral("</") + no.nome + QStringLiteral(">\n");
    };
    // The default namespace set on NFe applies to all elements inside it, so their names are
    // written without a prefix.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\n");
    escreve(*d.infNFe, xml, 1);
    xml += QStringLiteral("</NFe>\n");
    d.xml = xml.toUtf8();
    return d;
}

// The cross-field rules of the Manual de Orientação on a read document; empty when all hold.
inline QStringList regrasNfe(const NoNfe& inf)
{
    // Each item is checked by itself while its amounts are summed; afterwards the sums are held
    // against the written totals, then the payments and the billing. A failure does not stop the
    // rest, except for missing totals.
    QStringList falhas;
    // Amounts are compared as whole cents, so the binary error of a sum disappears: 0.1 + 0.2 and
    // 0.3 both give 30.
    const auto cent = [](double v) { return std::llround(v * 100.0); };
    const auto confere = [&](const QString& o_que, double escrito, double devido) {
        if (cent(escrito) != cent(devido))
            falhas << QStringLiteral("%1: escrito %2, devido %3").arg(o_que).arg(escrito, 0, 'f', 2).arg(devido, 0, 'f', 2);
    };
    const NoNfe* tot = inf.filho(QStringLiteral("total")) ? inf.filho(QStringLiteral("total"))->filho(QStringLiteral("ICMSTot")) : nullptr;
    if (!tot) return {QStringLiteral("sem total/ICMSTot")};
    const auto dets = inf.todos(QStringLiteral("det"));
    double vProd = 0, vFrete = 0, vSeg = 0, vDesc = 0, vOutro = 0, vBC = 0, vICMS = 0, vBCST = 0, vST = 0, vFCP = 0, vFCPST = 0,
           vFCPSTRet = 0, vIPI = 0, vIPIDevol = 0, vII = 0, vPIS = 0, vCOFINS = 0, vDeson = 0, vUFDest = 0, vFCPUFDest = 0, vUFRemet = 0;
    const QString crt = inf.texto(QStringLiteral("emit/CRT"));
    for (const NoNfe* det : dets) {
        const NoNfe* prod = det->filho(QStringLiteral("prod"));
        const NoNfe* imp = det->filho(QStringLiteral("imposto"));
        // Such an item adds nothing to the sums, so its amounts show up as a difference in the
        // totals; the missing element itself is for the schema to report.
        if (!prod || !imp) continue;
        const QString item = QStringLiteral("item ") + det->atributos.value(0).second + QStringLiteral(" ");
        // The presence of ISSQN alone marks the item as a service.
        const bool servico = imp->filho(QStringLiteral("ISSQN"));
        // Services are totalled apart (ISSQNtot/vServ).
        if (prod->texto(QStringLiteral("indTot")) == QLatin1String("1") && !servico) vProd += prod->num(QStringLiteral("vProd"));
        // These four are summed for services as well; only vProd leaves them out.
        vFrete += prod->num(QStringLiteral("vFrete"));
        vSeg += prod->num(QStringLiteral("vSeg"));
        vDesc += prod->num(QStringLiteral("vDesc"));
        vOutro += prod->num(QStringLiteral("vOutro"));
        if (const NoNfe* icms = imp->filho(QStringLiteral("ICMS")); icms && !icms->filhos.empty()) {
            const NoNfe* g = icms->filhos.front().get();
            // The group carries one of the two codes and the other reads as empty, so joining them
            // gives the code that is there.
            const QString cst = g->texto(QStringLiteral("CST")) + g->texto(QStringLiteral("CSOSN"));
            // The group by the tax situation, and the situation by the issuer's regime.
            const QString nomeGrupo = g->nome;
            static const QHash<QString, QStringList> grupos = {
                {"ICMS00", {"00"}}, {"ICMS02", {"02"}}, {"ICMS10", {"10"}}, {"ICMS15", {"15"}}, {"ICMS20", {"20"}},
                {"ICMS30", {"30"}}, {"ICMS40", {"40", "41", "50"}}, {"ICMS51", {"51"}}, {"ICMS53", {"53"}},
                {"ICMS60", {"60"}}, {"ICMS61", {"61"}}, {"ICMS70", {"70"}}, {"ICMS90", {"90"}}, {"ICMSPart", {"10", "90"}},
                {"ICMSST", {"41", "60"}}, {"ICMSSN101", {"101"}}, {"ICMSSN102", {"102", "103", "300", "400"}},
                {"ICMSSN201", {"201"}}, {"ICMSSN202", {"202", "203"}}, {"ICMSSN500", {"500"}}, {"ICMSSN900", {"900"}}};
            // A group that is not in the table yields an empty list and is therefore reported too.
            if (!grupos.value(nomeGrupo).contains(cst)) falhas << item + QStringLiteral("grupo %1 com CST/CSOSN %2").arg(nomeGrupo, cst);
            // CRT 1 or 4 and an ICMSSN group must occur together or not at all. CRT 1 with ICMS00
            // fails, CRT 3 with ICMS00 passes. ICMSST is accepted under either regime.
            if ((crt == QLatin1String("1") || crt == QLatin1String("4")) != nomeGrupo.startsWith(QLatin1String("ICMSSN")) &&
                nomeGrupo != QLatin1String("ICMSST"))
                falhas << item + QStringLiteral("grupo %1 com CRT %2").arg(nomeGrupo, crt);
            const double bc = g->num(QStringLiteral("vBC")), p = g->num(QStringLiteral("pICMS")), v = g->num(QStringLiteral("vICMS"));
            // A deferral: the operation's ICMS is base x rate, the value due is it less the deferred.
            const bool diferido = g->filho(QStringLiteral("vICMSOp"));
            // With vICMSOp 18.00 and vICMSDif 6.00 the value due is 12.00.
            const double devido = diferido ? g->num(QStringLiteral("vICMSOp")) - g->num(QStringLiteral("vICMSDif")) : bc * p / 100.0;
            // One cent of rounding is allowed, and 1e-9 absorbs binary error at the limit. A base
            // of 33.33 at 18% gives 5.9994, so 5.99 and 6.00 pass and 6.01 fails.
            if (diferido && std::abs(g->num(QStringLiteral("vICMSOp")) - bc * p / 100.0) > 0.01 + 1e-9)
                falhas << item + QStringLiteral("vICMSOp diferente de vBC x pICMS");
            if (g->filho(QStringLiteral("vICMS")) && std::abs(v - devido) > 0.01 + 1e-9)
                falhas << item + QStringLiteral("vICMS %1 diferente de vBC %2 x pICMS %3").arg(v).arg(bc).arg(p);
            // The poverty fund over its own base, or the ICMS base where the group has none.
            const double baseFcp = g->filho(QStringLiteral("vBCFCP")) ? g->num(QStringLiteral("vBCFCP")) : bc;
            if (g->filho(QStringLiteral("vFCP")) && std::abs(g->num(QStringLiteral("vFCP")) - baseFcp * g->num(QStringLiteral("pFCP")) / 100.0) > 0.01 + 1e-9)
                falhas << item + QStringLiteral("vFCP diferente de vBCFCP x pFCP");
            if (g->filho(QStringLiteral("vICMSST"))) {
                // The tax on the substitution base less the operation's own ICMS: 150.00 at 18% is
                // 27.00, less 18.00 leaves 9.00. The three groups named below are not held to this
                // formula, but their vICMSST still enters the total.
                const double st = g->num(QStringLiteral("vBCST")) * g->num(QStringLiteral("pICMSST")) / 100.0 - v;
                if (std::abs(g->num(QStringLiteral("vICMSST")) - st) > 0.01 + 1e-9 && nomeGrupo != QLatin1String("ICMSSN201") &&
                    nomeGrupo != QLatin1String("ICMSSN202") && nomeGrupo != QLatin1String("ICMSSN900"))
                    falhas << item + QStringLiteral("vICMSST %1 diferente de vBCST x pICMSST - vICMS (%2)").arg(g->num(QStringLiteral("vICMSST"))).arg(st);
            }
            // ICMS amounts of a service item stay out of the totals, though the checks above have
            // been made on them.
            if (!servico) {
                vBC += g->num(QStringLiteral("vBC"));
                vICMS += v;
                vDeson += g->num(QStringLiteral("vICMSDeson"));
                vBCST += g->num(QStringLiteral("vBCST"));
                vST += g->num(QStringLiteral("vICMSST"));
                vFCP += g->num(QStringLiteral("vFCP"));
                vFCPST += g->num(QStringLiteral("vFCPST"));
                vFCPSTRet += g->num(QStringLiteral("vFCPSTRet"));
            }
        }
        // These amounts are summed without a check against a base and rate.
        if (const NoNfe* u = imp->filho(QStringLiteral("ICMSUFDest"))) {
            vUFDest += u->num(QStringLiteral("vICMSUFDest"));
            vFCPUFDest += u->num(QStringLiteral("vFCPUFDest"));
            vUFRemet += u->num(QStringLiteral("vICMSUFRemet"));
        }
        if (const NoNfe* ipi = imp->filho(QStringLiteral("IPI")); ipi && ipi->filho(QStringLiteral("IPITrib"))) {
            const NoNfe* t = ipi->filho(QStringLiteral("IPITrib"));
            vIPI += t->num(QStringLiteral("vIPI"));
            // Without a percentage rate there is no base times rate to compare, so the amount is
            // only summed.
            if (t->filho(QStringLiteral("pIPI")) &&
                std::abs(t->num(QStringLiteral("vIPI")) - t->num(QStringLiteral("vBC")) * t->num(QStringLiteral("pIPI")) / 100.0) > 0.01 + 1e-9)
                falhas << item + QStringLiteral("vIPI diferente de vBC x pIPI");
        }
        if (const NoNfe* ii = imp->filho(QStringLiteral("II"))) vII += ii->num(QStringLiteral("vII"));
        // The returned IPI stands under det itself, not under imposto.
        if (const NoNfe* dev = det->filho(QStringLiteral("impostoDevol"))) vIPIDevol += dev->num(QStringLiteral("IPI/vIPIDevol"));
        for (const auto& [tributo, valor, aliq] :
             {std::tuple{QStringLiteral("PIS"), QStringLiteral("vPIS"), QStringLiteral("pPIS")},
              std::tuple{QStringLiteral("COFINS"), QStringLiteral("vCOFINS"), QStringLiteral("pCOFINS")}}) {
            const NoNfe* t = imp->filho(tributo);
            if (!t || t->filhos.empty()) continue;
            // The tax element wraps one group whose name depends on the tax situation; taking the
            // first child avoids naming each of them.
            const NoNfe* g = t->filhos.front().get();
            const double v = g->num(valor);
            if (g->filho(aliq) && std::abs(v - g->num(QStringLiteral("vBC")) * g->num(aliq) / 100.0) > 0.01 + 1e-9)
                falhas << item + QStringLiteral("%1 diferente de vBC x %2").arg(valor, aliq);
            // The conditional selects the variable itself, so the amount is added to vPIS or to
            // vCOFINS.
            if (!servico) (tributo == QLatin1String("PIS") ? vPIS : vCOFINS) += v;
        }
    }
    // An absent total reads as 0, so it passes when the items sum to 0 and is reported when they
    // do not.
    confere(QStringLiteral("vProd"), tot->num(QStringLiteral("vProd")), vProd);
    confere(QStringLiteral("vFrete"), tot->num(QStringLiteral("vFrete")), vFrete);
    confere(QStringLiteral("vSeg"), tot->num(QStringLiteral("vSeg")), vSeg);
    confere(QStringLiteral("vDesc"), tot->num(QStringLiteral("vDesc")), vDesc);
    confere(QStringLiteral("vOutro"), tot->num(QStringLiteral("vOutro")), vOutro);
    confere(QStringLiteral("vBC"), tot->num(QStringLiteral("vBC")), vBC);
    confere(QStringLiteral("vICMS"), tot->num(QStringLiteral("vICMS")), vICMS);
    confere(QStringLiteral("vICMSDeson"), tot->num(QStringLiteral("vICMSDeson")), vDeson);
    confere(QStringLiteral("vBCST"), tot->num(QStringLiteral("vBCST")), vBCST);
    confere(QStringLiteral("vST"), tot->num(QStringLiteral("vST")), vST);
    confere(QStringLiteral("vFCP"), tot->num(QStringLiteral("vFCP")), vFCP);
    confere(QStringLiteral("vFCPST"), tot->num(QStringLiteral("vFCPST")), vFCPST);
    confere(QStringLiteral("vFCPSTRet"), tot->num(QStringLiteral("vFCPSTRet")), vFCPSTRet);
    confere(QStringLiteral("vIPI"), tot->num(QStringLiteral("vIPI")), vIPI);
    confere(QStringLiteral("vIPIDevol"), tot->num(QStringLiteral("vIPIDevol")), vIPIDevol);
    confere(QStringLiteral("vII"), tot->num(QStringLiteral("vII")), vII);
    confere(QStringLiteral("vPIS"), tot->num(QStringLiteral("vPIS")), vPIS);
    confere(QStringLiteral("vCOFINS"), tot->num(QStringLiteral("vCOFINS")), vCOFINS);
    confere(QStringLiteral("vICMSUFDest"), tot->num(QStringLiteral("vICMSUFDest")), vUFDest);
    confere(QStringLiteral("vFCPUFDest"), tot->num(QStringLiteral("vFCPUFDest")), vFCPUFDest);
    confere(QStringLiteral("vICMSUFRemet"), tot->num(QStringLiteral("vICMSUFRemet")), vUFRemet);
    // The total group surely exists here, since ICMSTot was found inside it; ISSQNtot may be
    // missing and then counts as 0.
    const NoNfe* issTot = inf.filho(QStringLiteral("total"))->filho(QStringLiteral("ISSQNtot"));
    const double vServ = issTot ? issTot->num(QStringLiteral("vServ")) : 0;
    // Built from the written totals, not from the sums of the items, so this tests whether the
    // totals agree among themselves. Products 100.00, discount 5.00, ST 9.00 and freight 10.00
    // give 114.00.
    const double vNF = tot->num(QStringLiteral("vProd")) - tot->num(QStringLiteral("vDesc")) - tot->num(QStringLiteral("vICMSDeson")) +
                       tot->num(QStringLiteral("vST")) + tot->num(QStringLiteral("vFCPST")) + tot->num(QStringLiteral("vFrete")) +
                       tot->num(QStringLiteral("vSeg")) + tot->num(QStringLiteral("vOutro")) + tot->num(QStringLiteral("vII")) +
                       tot->num(QStringLiteral("vIPI")) + tot->num(QStringLiteral("vIPIDevol")) + vServ;
    // The sum rule of vNF (W16-10) does not apply to an import (CFOP beginning 3), exception 2.
    bool importacao = !dets.empty();
    // Every item must have such a CFOP; a single other one brings the rule back. Without items the
    // flag starts false and the rule applies.
    for (const NoNfe* det : dets) importacao = importacao && det->texto(QStringLiteral("prod/CFOP")).startsWith(QLatin1Char('3'));
    if (!importacao) confere(QStringLiteral("vNF"), tot->num(QStringLiteral("vNF")), vNF);
    // Payments: what was paid less the change is the document's value (no payment: tPag 90).
    if (const NoNfe* pag = inf.filho(QStringLiteral("pag"))) {
        double pago = 0;
        bool semPagamento = false;
        for (const NoNfe* dp : pag->todos(QStringLiteral("detPag"))) {
            pago += dp->num(QStringLiteral("vPag"));
            semPagamento = semPagamento || dp->texto(QStringLiteral("tPag")) == QLatin1String("90");
        }
        const double troco = pag->num(QStringLiteral("vTroco"));
        // One detPag with code 90 is enough to require that the payments sum to 0. Otherwise
        // 120.00 paid with 20.00 change matches a document of 100.00.
        if (semPagamento) confere(QStringLiteral("vPag sem pagamento"), pago, 0);
        else confere(QStringLiteral("vPag - vTroco"), pago - troco, tot->num(QStringLiteral("vNF")));
    }
    if (const NoNfe* cobr = inf.filho(QStringLiteral("cobr"))) {
        if (const NoNfe* fat = cobr->filho(QStringLiteral("fat"))) {
            confere(QStringLiteral("vLiq"), fat->num(QStringLiteral("vLiq")), fat->num(QStringLiteral("vOrig")) - fat->num(QStringLiteral("vDesc")));
            double dup = 0;
            for (const NoNfe* d : cobr->todos(QStringLiteral("dup"))) dup += d->num(QStringLiteral("vDup"));
            // An invoice without instalments is accepted; where there are some, they must add up
            // to its net value.
            if (!cobr->todos(QStringLiteral("dup")).empty()) confere(QStringLiteral("soma de vDup"), dup, fat->num(QStringLiteral("vLiq")));
        }
    }
    // An address abroad (town 9999999, state EX) lies in a country other than Brazil.
    for (const char* grupo : {"dest/enderDest"})
        if (inf.texto(QLatin1String(grupo) + QStringLiteral("/UF")) == QLatin1String("EX") &&
            inf.texto(QLatin1String(grupo) + QStringLiteral("/cPais")) == QLatin1String("1058"))
            falhas << QStringLiteral("endereço no exterior com país 1058");
    return falhas;
}

// Read, valid against the schema and true to the rules: empty, else every reason.
inline QString confereDocumento(const QByteArray& texto, QByteArray* xml = nullptr)
{
    DocumentoNfe d = leDocumento(texto);
    // Handed out before any check, so the caller can look at the XML of a document that fails.
    if (xml) *xml = d.xml;
    QString r = d.erro;
    // No XML means that reading broke off, so there is nothing to validate and the reading errors
    // are the whole answer.
    if (d.xml.isEmpty()) return r.isEmpty() ? QStringLiteral("nada lido") : r;
    const QString esq = EsquemaNfe::instancia().valida(d.xml);
    if (!esq.isEmpty()) r += QStringLiteral("esquema:\n") + esq + QLatin1Char('\n');
    // The rules run even after schema errors, so one call lists all the reasons together.
    for (const QString& f : regrasNfe(*d.infNFe)) r += QStringLiteral("regra: ") + f + QLatin1Char('\n');
    return r;
}

} // namespace vk::test::nfe
