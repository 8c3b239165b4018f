#pragma once
// The fields of a public XML layout, read from its XSD files, and whether a value fits one: the
// element (or attribute) at a path from a global element ("CTe/infCte/ide/cCT", "rodo/RNTRC",
// "CTe/infCte/@Id"), its simple type followed through its named bases, and at each level the
// patterns (any of them), enumerations, lengths and digits. Patterns run through libxml2's own
// XML Schema regular expressions, so they read as a validator reads them.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlregexp.h>

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace vk::test {

class EsquemaCampos {
public:
    EsquemaCampos(const QString& pasta, const QStringList& arquivos)
    {
        for (const QString& a : arquivos) {
            const QByteArray caminho = (pasta + QLatin1Char('/') + a).toLocal8Bit();
            xmlDocPtr d = xmlReadFile(caminho.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
            if (!d) {
                m_erroCarga += QStringLiteral("não leu ") + a + QLatin1Char('\n');
                continue;
            }
            m_docs.push_back(d);
            for (xmlNodePtr c = xmlDocGetRootElement(d)->children; c; c = c->next) {
                const QString nome = atributo(c, "name");
                if (eh(c, "element")) m_elementos.insert(nome, c);
                else if (eh(c, "simpleType")) m_simples.insert(nome, c);
                else if (eh(c, "complexType")) m_complexos.insert(nome, c);
            }
        }
    }
    ~EsquemaCampos()
    {
        for (xmlRegexpPtr r : std::as_const(m_padroes))
            if (r) xmlRegFreeRegexp(r);
        for (xmlDocPtr d : m_docs) xmlFreeDoc(d);
    }
    EsquemaCampos(const EsquemaCampos&) = delete;
    EsquemaCampos& operator=(const EsquemaCampos&) = delete;

    const QString& erroCarga() const { return m_erroCarga; }
    bool existe(const QString& caminho) const { return declaracao(caminho) != nullptr; }

    // Empty when the value fits the field; else what it breaks.
    QString confere(const QString& caminho, const QString& valor)
    {
        const xmlNodePtr d = declaracao(caminho);
        if (!d) return caminho + QStringLiteral(": campo fora do leiaute");
        const QString r = confereDeclaracao(d, valor);
        return r.isEmpty() ? r : caminho + QStringLiteral(" = \"") + valor + QStringLiteral("\": ") + r;
    }

private:
    static bool eh(xmlNodePtr n, const char* nome)
    {
        return n && n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
    }
    static QString atributo(xmlNodePtr n, const char* nome)
    {
        xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(nome));
        const QString r = v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QString();
        xmlFree(v);
        return r;
    }
    static QString local(const QString& nomeQualificado) { return nomeQualificado.mid(nomeQualificado.indexOf(QLatin1Char(':')) + 1); }
    static bool embutido(const QString& tipo) { return tipo.startsWith(QLatin1String("xs:")); }

    // The complex content of an element declaration: its named type or the one inside it.
    xmlNodePtr conteudo(xmlNodePtr decl) const
    {
        const QString t = atributo(decl, "type");
        if (!t.isEmpty() && !embutido(t)) return m_complexos.value(local(t));
        for (xmlNodePtr c = decl->children; c; c = c->next)
            if (eh(c, "complexType")) return c;
        return nullptr;
    }
    // A child element (or attribute) of a content model, through sequences, choices and
    // extensions of named types, never into a nested element.
    xmlNodePtr filho(xmlNodePtr modelo, const QString& nome, bool ehAtributo) const
    {
        for (xmlNodePtr c = modelo ? modelo->children : nullptr; c; c = c->next) {
            if ((ehAtributo ? eh(c, "attribute") : eh(c, "element")) && atributo(c, "name") == nome) return c;
            if (eh(c, "sequence") || eh(c, "choice") || eh(c, "all") || eh(c, "complexContent") || eh(c, "simpleContent") ||
                eh(c, "extension")) {
                if (eh(c, "extension")) {
                    const QString base = atributo(c, "base");
                    if (!embutido(base))
                        if (xmlNodePtr r = filho(m_complexos.value(local(base)), nome, ehAtributo)) return r;
                }
                if (xmlNodePtr r = filho(c, nome, ehAtributo)) return r;
            }
        }
        return nullptr;
    }
    xmlNodePtr declaracao(const QString& caminho) const
    {
        const QStringList partes = caminho.split(QLatin1Char('/'));
        xmlNodePtr d = m_elementos.value(partes.value(0));
        for (int i = 1; d && i < partes.size(); ++i) {
            const bool a = partes.at(i).startsWith(QLatin1Char('@'));
            d = filho(conteudo(d), a ? partes.at(i).mid(1) : partes.at(i), a);
        }
        return d;
    }

    QString confereDeclaracao(xmlNodePtr d, const QString& valor)
    {
        const QString t = atributo(d, "type");
        if (!t.isEmpty()) {
            if (embutido(t)) return confereEmbutido(local(t), valor);
            if (xmlNodePtr s = m_simples.value(local(t))) return confereSimples(s, valor);
            return QStringLiteral("tipo não simples ") + t;
        }
        for (xmlNodePtr c = d->children; c; c = c->next)
            if (eh(c, "simpleType")) return confereSimples(c, valor);
        return QStringLiteral("campo sem tipo simples");
    }

    static QString confereEmbutido(const QString& tipo, const QString& v)
    {
        static const QHash<QString, QString> formas{{QStringLiteral("decimal"), QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$")},
                                                    {QStringLiteral("integer"), QStringLiteral("^[+-]?[0-9]+$")},
                                                    {QStringLiteral("date"), QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$")}};
        const auto it = formas.constFind(tipo);
        if (it != formas.constEnd() && !QRegularExpression(*it).match(v).hasMatch()) return QStringLiteral("não é ") + tipo;
        return {};
    }

    QString confereSimples(xmlNodePtr simples, const QString& v)
    {
        xmlNodePtr r = nullptr;
        for (xmlNodePtr c = simples->children; c; c = c->next)
            if (eh(c, "restriction")) r = c;
        if (!r) return QStringLiteral("tipo sem restrição");
        const QString base = atributo(r, "base");
        if (embutido(base)) {
            const QString e = confereEmbutido(local(base), v);
            if (!e.isEmpty()) return e;
        } else if (xmlNodePtr s = m_simples.value(local(base))) {
            const QString e = confereSimples(s, v);
            if (!e.isEmpty()) return e;
        }
        QStringList padroes, valores;
        for (xmlNodePtr f = r->children; f; f = f->next) {
            if (f->type != XML_ELEMENT_NODE) continue;
            const QString faceta = QString::fromUtf8(reinterpret_cast<const char*>(f->name));
            const QString valor = atributo(f, "value");
            const int n = valor.toInt();
            if (faceta == QLatin1String("pattern")) padroes << valor;
            else if (faceta == QLatin1String("enumeration")) valores << valor;
            else if (faceta == QLatin1String("length") && v.size() != n) return QStringLiteral("tamanho %1, não %2").arg(v.size()).arg(n);
            else if (faceta == QLatin1String("minLength") && v.size() < n) return QStringLiteral("tamanho %1 abaixo de %2").arg(v.size()).arg(n);
            else if (faceta == QLatin1String("maxLength") && v.size() > n) return QStringLiteral("tamanho %1 acima de %2").arg(v.size()).arg(n);
            else if (faceta == QLatin1String("totalDigits")) {
                QString d = v;
                d.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
                if (d.size() > n) return QStringLiteral("mais de %1 dígitos").arg(n);
            } else if (faceta == QLatin1String("fractionDigits") && v.contains(QLatin1Char('.')) &&
                       v.size() - v.indexOf(QLatin1Char('.')) - 1 > n)
                return QStringLiteral("mais de %1 decimais").arg(n);
        }
        if (!valores.isEmpty() && !valores.contains(v)) return QStringLiteral("fora de ") + valores.join(QLatin1Char('|'));
        if (!padroes.isEmpty()) {
            bool algum = false;
            for (const QString& p : std::as_const(padroes)) algum = algum || casa(p, v);
            if (!algum) return QStringLiteral("fora do padrão ") + padroes.join(QStringLiteral(" | "));
        }
        return {};
    }

    bool casa(const QString& padrao, const QString& v)
    {
        auto it = m_padroes.find(padrao);
        if (it == m_padroes.end())
            it = m_padroes.insert(padrao, xmlRegexpCompile(reinterpret_cast<const xmlChar*>(padrao.toUtf8().constData())));
        if (!*it) return false;
        return xmlRegexpExec(*it, reinterpret_cast<const xmlChar*>(v.toUtf8().constData())) == 1;
    }

    std::vector<xmlDocPtr> m_docs;
    QHash<QString, xmlNodePtr> m_elementos, m_simples, m_complexos;
    QHash<QString, xmlRegexpPtr> m_padroes;
    QString m_erroCarga;
};

} // namespace vk::test
