#pragma once
// A CT-e or MDF-e file the program writes (ACBrMonitor's INI, ALFASIG's sectioned text) turned
// into the document's XML by walking the official schema (tests/fiscal/schemas, copied beside the
// test programs), and validated with libxml2: the document against its layout, the road modal
// (which the layout leaves to `xs:any`) against its own schema, as the authority does.
//
// Reading: a "[section]" line opens the element its table names (a path from infCte / infMDFe;
// the groups on the way are the last ones open, the last one is a new element); a "key = value"
// line is the field its table names, or else the section's child of the key's name (letter case
// ignored), or a field of one of its child groups (an address). "CNPJCPF" is the CPF for 11
// digits, else the CNPJ. A key or section the table marks "-" has no field in the layout in force
// and is what the emitter ignores. Empty values write nothing. Children go in the schema's order.
// What the emitter adds itself is added here the same way: versions, the access key as Id, cDV,
// tpAmb, tpEmis and procEmi when absent, the code zero-filled to 8, the time zone -03:00.
//
// The document is not signed yet: in the copy of the schema compiled here ds:Signature is
// optional (the one change); the files on disk are never changed.
#include "../support/EsquemaNfe.h"

#include <fiscal/nfe/TrocaEmissor.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace vk::test::cte {

class EsquemaDocumento {
public:
    // `tipos`: the file of the document's type (`tipo`, e.g. TCTe) and the files it includes;
    // `modal`: the road modal's schema, whose global element rodo goes into infModal.
    EsquemaDocumento(const QString& pasta, const QStringList& tipos, const QString& tipo, const QString& raiz, const QString& modal)
        : m_raiz(raiz)
    {
        for (const QString& a : tipos) {
            xmlDocPtr d = xmlReadFile((pasta + QLatin1Char('/') + a).toUtf8().constData(), nullptr, XML_PARSE_NONET);
            if (!d) {
                m_erro += QStringLiteral("não leu ") + a + QLatin1Char('\n');
                continue;
            }
            m_docs.push_back(d);
            for (xmlNodePtr c = xmlDocGetRootElement(d)->children; c; c = c->next)
                if (eh(c, "complexType")) m_tipos.insert(atributo(c, "name"), c);
        }
        xmlDocPtr m = xmlReadFile((pasta + QLatin1Char('/') + modal).toUtf8().constData(), nullptr, XML_PARSE_NONET);
        if (!m || m_docs.empty()) {
            m_erro += QStringLiteral("não leu ") + modal;
            return;
        }
        m_docs.push_back(m);
        for (xmlNodePtr c = xmlDocGetRootElement(m)->children; c; c = c->next) {
            if (eh(c, "complexType") && !m_tipos.contains(atributo(c, "name"))) m_tipos.insert(atributo(c, "name"), c);
            if (eh(c, "element") && atributo(c, "name") == QLatin1String("rodo")) m_rodo = c;
        }
        m_modal = compila(xmlCopyDoc(m, 1));
        // The document element over the type, with the signature optional, in a copy.
        xmlDocPtr copia = xmlCopyDoc(m_docs.front(), 1);
        xmlNodePtr r = xmlDocGetRootElement(copia);
        for (xmlNodePtr c = r->children; c; c = c->next)
            if (eh(c, "complexType") && atributo(c, "name") == tipo) assinaturaOpcional(c);
        xmlNodePtr e = xmlNewChild(r, r->ns, reinterpret_cast<const xmlChar*>("element"), nullptr);
        xmlSetProp(e, reinterpret_cast<const xmlChar*>("name"), reinterpret_cast<const xmlChar*>(raiz.toUtf8().constData()));
        xmlSetProp(e, reinterpret_cast<const xmlChar*>("type"), reinterpret_cast<const xmlChar*>(tipo.toUtf8().constData()));
        m_documento = compila(copia);
        std::vector<xmlNodePtr> f;
        if (xmlNodePtr t = m_tipos.value(tipo)) coleta(t, f);
        if (!f.empty()) m_inf = f.front();
        if (!m_documento || !m_modal || !m_inf || !m_rodo) m_erro += QStringLiteral("esquema não compilado");
    }
    ~EsquemaDocumento()
    {
        if (m_documento) xmlSchemaFree(m_documento);
        if (m_modal) xmlSchemaFree(m_modal);
        for (xmlDocPtr d : m_docs) xmlFreeDoc(d);
    }
    const QString& erroCarga() const { return m_erro; }
    xmlNodePtr inf() const { return m_inf; }
    xmlNodePtr rodo() const { return m_rodo; }

    // Empty when valid; else the schema's messages, one a line.
    QString valida(const QByteArray& xml, bool modal) const
    {
        xmlSchemaPtr s = modal ? m_modal : m_documento;
        if (!s) return QStringLiteral("esquema não carregado: ") + m_erro;
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "doc.xml", "UTF-8", XML_PARSE_NONET);
        if (!doc) return QStringLiteral("XML mal formado");
        QStringList erros;
        xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(s);
        xmlSchemaSetValidStructuredErrors(
            v, [](void* ctx, xmlErrorPtr e) { static_cast<QStringList*>(ctx)->append(QString::fromUtf8(e->message).trimmed()); }, &erros);
        const int r = xmlSchemaValidateDoc(v, doc);
        xmlSchemaFreeValidCtxt(v);
        xmlFreeDoc(doc);
        if (r != 0 && erros.isEmpty()) erros << QStringLiteral("inválido");
        return erros.join(QLatin1Char('\n'));
    }

    // The element definitions a definition holds as children, in order.
    std::vector<xmlNodePtr> filhos(xmlNodePtr def) const
    {
        std::vector<xmlNodePtr> r;
        if (!def) return r;
        if (atributo(def, "name") == QLatin1String("infModal")) return {m_rodo};
        const QString t = atributo(def, "type");
        xmlNodePtr tipo = t.isEmpty() || t.startsWith(QLatin1String("xs:")) ? nullptr : m_tipos.value(t.section(QLatin1Char(':'), -1));
        if (!tipo)
            for (xmlNodePtr c = def->children; c; c = c->next)
                if (eh(c, "complexType")) tipo = c;
        if (tipo) coleta(tipo, r);
        return r;
    }
    static QString nome(xmlNodePtr def)
    {
        const QString n = atributo(def, "name");
        return n.isEmpty() ? atributo(def, "ref").section(QLatin1Char(':'), -1) : n;
    }
    static QString atributo(xmlNodePtr n, const char* a)
    {
        xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(a));
        if (!v) return {};
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }

private:
    static bool eh(xmlNodePtr n, const char* local)
    {
        return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(local)) == 0;
    }
    void coleta(xmlNodePtr n, std::vector<xmlNodePtr>& r) const
    {
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            if (eh(c, "element")) r.push_back(c);
            else if (eh(c, "sequence") || eh(c, "choice") || eh(c, "complexContent")) coleta(c, r);
            else if (eh(c, "extension")) {
                if (xmlNodePtr b = m_tipos.value(atributo(c, "base").section(QLatin1Char(':'), -1))) coleta(b, r);
                coleta(c, r);
            }
        }
    }
    static void assinaturaOpcional(xmlNodePtr n)
    {
        for (xmlNodePtr c = n->children; c; c = c->next) {
            if (eh(c, "element") && atributo(c, "ref") == QLatin1String("ds:Signature"))
                xmlSetProp(c, reinterpret_cast<const xmlChar*>("minOccurs"), reinterpret_cast<const xmlChar*>("0"));
            else if (c->type == XML_ELEMENT_NODE && !eh(c, "element"))
                assinaturaOpcional(c);
        }
    }
    xmlSchemaPtr compila(xmlDocPtr d)
    {
        xmlSchemaParserCtxtPtr p = xmlSchemaNewDocParserCtxt(d);
        xmlSchemaPtr s = xmlSchemaParse(p);
        xmlSchemaFreeParserCtxt(p);
        m_docs.push_back(d);
        return s;
    }

    QString m_raiz, m_erro;
    std::vector<xmlDocPtr> m_docs;
    QHash<QString, xmlNodePtr> m_tipos;
    xmlNodePtr m_inf = nullptr, m_rodo = nullptr;
    xmlSchemaPtr m_documento = nullptr, m_modal = nullptr;
};

inline EsquemaDocumento& esquemaCte400()
{
    static EsquemaDocumento e(QCoreApplication::applicationDirPath() + QStringLiteral("/schemas_cte"),
                              {QStringLiteral("cteTiposBasico_v4.00.xsd"), QStringLiteral("tiposGeralCTe_v4.00.xsd"),
                               QStringLiteral("DFeTiposBasicos_v1.00.xsd")},
                              QStringLiteral("TCTe"), QStringLiteral("CTe"), QStringLiteral("cteModalRodoviario_v4.00.xsd"));
    return e;
}

inline EsquemaDocumento& esquemaMdfe300()
{
    static EsquemaDocumento e(QCoreApplication::applicationDirPath() + QStringLiteral("/schemas_mdfe"),
                              {QStringLiteral("mdfeTiposBasico_v3.00.xsd"), QStringLiteral("tiposGeralMDFe_v3.00.xsd")},
                              QStringLiteral("TMDFe"), QStringLiteral("MDFe"), QStringLiteral("mdfeModalRodoviario_v3.00.xsd"));
    return e;
}

// One element of the document read (the NF-e reader's).
using No = vk::test::nfe::NoNfe;

// How a value of the file reads as its field's value in the XML the emitter builds.
enum class Forma {
    Texto,
    Data,       // "DD/MM/AAAA" as "AAAA-MM-DD"
    DataHora,   // "DD/MM/AAAA HH:MM" with seconds 00 and the zone
    DiaViagem,  // "DD/MM/AAAA" as the trip's start at midnight with the zone
    Codigo8     // the document's code zero-filled to 8 digits
};

// A layout's table: sections by their name in lower case without the running number, keys by
// "section.key"; "-" for no field in the layout in force.
struct MapaLeiaute {
    QHash<QString, QString> secoes;
    QHash<QString, QString> chaves;
    QHash<QString, Forma> formas;
};

struct DocumentoLido {
    std::unique_ptr<No> inf;
    QByteArray xml, xmlModal;
    QString erro, chave;
};

inline QString comForma(Forma f, const QString& v)
{
    const auto data = [](const QString& t) { return QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate); };
    switch (f) {
    case Forma::Data: return data(v);
    case Forma::DataHora: return data(v) + QLatin1Char('T') + (v.mid(11) + QStringLiteral(":00")).left(8) + QStringLiteral("-03:00");
    case Forma::DiaViagem: return data(v) + QStringLiteral("T00:00:00-03:00");
    case Forma::Codigo8: return v.rightJustified(8, QLatin1Char('0'));
    default: return v;
    }
}

// "CNPJCPF": the CPF for 11 digits, else the CNPJ.
inline QString forma_doc(const QString& valor)
{
    return valor.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
}

// The file read into the document (`mdfe` picks the layout and what the emitter adds).
inline DocumentoLido leTransporte(const QByteArray& bytes, const MapaLeiaute& mapa, bool mdfe)
{
    EsquemaDocumento& esq = mdfe ? esquemaMdfe300() : esquemaCte400();
    DocumentoLido d;
    d.inf = std::make_unique<No>();
    d.inf->nome = mdfe ? QStringLiteral("infMDFe") : QStringLiteral("infCte");
    d.inf->def = esq.inf();
    if (!d.inf->def) {
        d.erro = QStringLiteral("esquema: ") + esq.erroCarga();
        return d;
    }
    const auto defFilho = [&](xmlNodePtr pai, const QString& nome, bool folha) -> xmlNodePtr {
        for (xmlNodePtr c : esq.filhos(pai))
            if (EsquemaDocumento::nome(c).compare(nome, Qt::CaseInsensitive) == 0 && esq.filhos(c).empty() == folha) return c;
        return nullptr;
    };
    // Walks a path below a node: the groups on the way are reused (or opened), the last is new
    // when `novo`, else reused too.
    const auto caminha = [&](No* de, const QString& caminho, bool novo) -> No* {
        const QStringList partes = caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        No* a = de;
        for (int i = 0; a && i < partes.size(); ++i) {
            const bool ultimo = i == partes.size() - 1;
            xmlNodePtr def = defFilho(a->def, partes.at(i), false);
            if (!def) def = ultimo ? defFilho(a->def, partes.at(i), true) : nullptr;
            if (!def) return nullptr;
            No* existente = nullptr; // the last group of the name: the one open
            for (const auto& f : a->filhos)
                if (f->nome == EsquemaDocumento::nome(def)) existente = f.get();
            a = existente && !(ultimo && novo) ? existente : a->novo(EsquemaDocumento::nome(def), def);
        }
        return a;
    };
    static const QRegularExpression numeroSecao(QStringLiteral("[0-9]{3,}$"));
    No* atual = nullptr;
    QString secao;
    bool homologacao = false;
    int n = 0;
    for (const QString& bruta : vk::nfe::deWindows1252(bytes).split(QStringLiteral("\r\n"))) {
        ++n;
        const QString t = bruta.trimmed();
        if (t.isEmpty()) continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            secao = t.mid(1, t.size() - 2).remove(numeroSecao).toLower();
            const QString c = mapa.secoes.value(secao);
            if (c.isEmpty()) d.erro += QStringLiteral("linha %1: [%2] sem grupo no leiaute\n").arg(n).arg(secao);
            // A path ending in "!" reopens the last group of its name (the endorsement of an insurance).
            const bool reabre = c.endsWith(QLatin1Char('!'));
            atual = c.isEmpty() || c == QLatin1String("-") ? nullptr : caminha(d.inf.get(), reabre ? c.chopped(1) : c, !reabre);
            if (!atual && !c.isEmpty() && c != QLatin1String("-")) d.erro += QStringLiteral("linha %1: grupo %2 fora do leiaute\n").arg(n).arg(c);
            continue;
        }
        const qsizetype igual = t.indexOf(QLatin1Char('='));
        if (igual < 0) {
            d.erro += QStringLiteral("linha %1 sem chave: %2\n").arg(n).arg(t);
            continue;
        }
        const QString chave = t.left(igual).trimmed().toLower();
        QString valor = bruta.mid(bruta.indexOf(QLatin1Char('=')) + 1);
        if (valor.startsWith(QLatin1Char(' '))) valor.remove(0, 1);
        if (valor.contains(QLatin1String("HOMOLOGACAO"))) homologacao = true;
        const QString sc = secao + QLatin1Char('.') + chave;
        QString c = mapa.chaves.value(sc);
        if (c == QLatin1String("-") || (c.isEmpty() && mapa.secoes.value(secao) == QLatin1String("-"))) continue;
        if (valor.isEmpty()) continue;
        const QString doc = forma_doc(valor);
        if (c.isEmpty() && chave == QLatin1String("cnpjcpf")) c = doc;
        c.replace(QStringLiteral("{doc}"), doc);
        No* base = c.startsWith(QLatin1Char('/')) ? d.inf.get() : atual;
        if (!base) {
            d.erro += QStringLiteral("linha %1: %2 fora de grupo\n").arg(n).arg(sc);
            continue;
        }
        if (c.startsWith(QLatin1Char('@'))) {
            base->atributos << qMakePair(c.mid(1), valor);
            continue;
        }
        No* campo = nullptr;
        if (!c.isEmpty()) {
            campo = caminha(base, c, true);
        } else if (xmlNodePtr def = defFilho(base->def, chave, true)) {
            campo = base->novo(EsquemaDocumento::nome(def), def);
        } else {
            // A field of one of the section's groups (the party's address).
            for (xmlNodePtr g : esq.filhos(base->def)) {
                if (esq.filhos(g).empty()) continue;
                if (xmlNodePtr def = defFilho(g, chave, true)) {
                    No* grupo = base->filho(EsquemaDocumento::nome(g));
                    if (!grupo) grupo = base->novo(EsquemaDocumento::nome(g), g);
                    campo = grupo->novo(EsquemaDocumento::nome(def), def);
                    break;
                }
            }
        }
        if (!campo) {
            d.erro += QStringLiteral("linha %1: %2 sem campo no leiaute\n").arg(n).arg(sc);
            continue;
        }
        campo->valor = comForma(mapa.formas.value(sc, Forma::Texto), valor);
    }
    // What the emitter adds.
    No* ide = d.inf->filho(QStringLiteral("ide"));
    No* emitente = d.inf->filho(QStringLiteral("emit"));
    if (!ide || !emitente) {
        d.erro += QStringLiteral("sem ide ou emit\n");
        return d;
    }
    const auto poe = [&](No* pai, const char* nome, const QString& v) {
        if (pai->filho(QLatin1String(nome))) return;
        for (xmlNodePtr c : esq.filhos(pai->def))
            if (EsquemaDocumento::nome(c) == QLatin1String(nome)) pai->novo(QLatin1String(nome), c)->valor = v;
    };
    if (No* dh = ide->filho(QStringLiteral("dhEmi")); dh && !dh->valor.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$"))))
        dh->valor += QStringLiteral("-03:00");
    const QString codigo = mdfe ? QStringLiteral("cMDF") : QStringLiteral("cCT");
    if (No* cod = ide->filho(codigo)) cod->valor = cod->valor.rightJustified(8, QLatin1Char('0'));
    poe(ide, codigo.toLatin1().constData(), QStringLiteral("12345678")); // a layout without it: the emitter draws one
    poe(ide, "tpAmb", homologacao ? QStringLiteral("2") : QStringLiteral("1"));
    poe(ide, "tpEmis", QStringLiteral("1"));
    poe(ide, "procEmi", QStringLiteral("0"));
    const QString dh = ide->texto(QStringLiteral("dhEmi"));
    QString cnpj = emitente->texto(QStringLiteral("CNPJ"));
    if (cnpj.isEmpty()) cnpj = emitente->texto(QStringLiteral("CPF")).rightJustified(14, QLatin1Char('0'));
    const QString k = ide->texto(QStringLiteral("cUF")) + dh.mid(2, 2) + dh.mid(5, 2) + cnpj + ide->texto(QStringLiteral("mod")) +
                      ide->texto(QStringLiteral("serie")).rightJustified(3, QLatin1Char('0')) +
                      ide->texto(mdfe ? QStringLiteral("nMDF") : QStringLiteral("nCT")).rightJustified(9, QLatin1Char('0')) +
                      ide->texto(QStringLiteral("tpEmis")) + ide->texto(codigo);
    const int dv = vk::test::nfe::digitoChave(k);
    poe(ide, "cDV", QString::number(dv));
    d.chave = k + QString::number(dv);
    const QString versao = mdfe ? QStringLiteral("3.00") : QStringLiteral("4.00");
    d.inf->atributos << qMakePair(QStringLiteral("versao"), versao)
                     << qMakePair(QStringLiteral("Id"), (mdfe ? QStringLiteral("MDFe") : QStringLiteral("CTe")) + d.chave);
    No* modal = mdfe ? d.inf->filho(QStringLiteral("infModal")) : nullptr;
    if (!mdfe)
        if (No* norm = d.inf->filho(QStringLiteral("infCTeNorm"))) modal = norm->filho(QStringLiteral("infModal"));
    if (modal) modal->atributos << qMakePair(QStringLiteral("versaoModal"), versao);

    // The XML, children in the schema's order; the modal apart for its own schema.
    const QString ns = mdfe ? QStringLiteral("http://www.portalfiscal.inf.br/mdfe") : QStringLiteral("http://www.portalfiscal.inf.br/cte");
    std::function<void(const No&, QString&, int, bool)> escreve = [&](const No& no, QString& out, int nivel, bool raiz) {
        out += QString(nivel * 2, QLatin1Char(' ')) + QLatin1Char('<') + no.nome;
        if (raiz) out += QStringLiteral(" xmlns=\"") + ns + QLatin1Char('"');
        for (const auto& [a, v] : no.atributos) out += QLatin1Char(' ') + a + QStringLiteral("=\"") + v.toHtmlEscaped() + QLatin1Char('"');
        if (no.filhos.empty()) {
            out += QLatin1Char('>') + no.valor.toHtmlEscaped() + QStringLiteral("</") + no.nome + QStringLiteral(">\n");
            return;
        }
        out += QStringLiteral(">\n");
        const std::vector<xmlNodePtr> ordem = esq.filhos(no.def);
        std::vector<const No*> fs;
        for (const auto& f : no.filhos) fs.push_back(f.get());
        std::stable_sort(fs.begin(), fs.end(), [&](const No* a, const No* b) {
            return std::find(ordem.begin(), ordem.end(), a->def) < std::find(ordem.begin(), ordem.end(), b->def);
        });
        for (const No* f : fs) escreve(*f, out, nivel + 1, false);
        out += QString(nivel * 2, QLatin1Char(' ')) + QStringLiteral("</") + no.nome + QStringLiteral(">\n");
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + (mdfe ? QStringLiteral("MDFe") : QStringLiteral("CTe")) +
                  QStringLiteral(" xmlns=\"") + ns + QStringLiteral("\">\n");
    escreve(*d.inf, xml, 1, false);
    xml += QStringLiteral("</") + (mdfe ? QStringLiteral("MDFe") : QStringLiteral("CTe")) + QStringLiteral(">\n");
    d.xml = xml.toUtf8();
    if (modal && !modal->filhos.empty()) {
        QString m = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        escreve(*modal->filhos.front(), m, 0, true);
        d.xmlModal = m.toUtf8();
    }
    return d;
}

} // namespace vk::test::cte
