#include "CartasCobranca.h"

#include <reports/common/MoldeRelatorio.h>

#include <data/dtmGerencia.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/ModalDoor.h>

using vk::Decimal;
using vk::report::Align;
using vk::report::Document;
using vk::report::FontSpec;

namespace vk::relatorios::receber {

namespace {

FontSpec arial(double pontos, bool negrito = false)  // double: millimetres and points on the page
{
    FontSpec f;
    f.family = QStringLiteral("Arial");
    f.pointSize = pontos;
    f.bold = negrito;
    return f;
}

constexpr double kEsquerda = 10;  // double: millimetres and points on the page
constexpr double kDireita = 200;  // double: millimetres and points on the page
constexpr double kFimPagina = 280;  // double: millimetres and points on the page
constexpr double kLinha = 4.5;  // double: millimetres and points on the page

// The list's columns: left edges, or right edges for the amounts.
struct Coluna {
    const char* titulo;
    double x;  // double: millimetres and points on the page
    Align a;
};
const Coluna kColunas[] = {{"Fatura", 10, Align::Left},          {"Parcela", 38, Align::Left},       {"Emissão", 55, Align::Left},
                           {"Vencimento", 77, Align::Left},      {"Atraso", 99, Align::Left},        {"Valor Pendente", 138, Align::Right},
                           {"Taxa %", 152, Align::Right},        {"Valor Juros Dia", 175, Align::Right}, {"S a l d o ", 200, Align::Right}};

QString textoDaCarta(Leitura l, int carta)
{
    vk::db::Query q(l.db, QStringLiteral("select CARTA%1 from CONFIG order by CODIGO").arg(qBound(1, carta, 3)), {}, l.tr);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

} // namespace

EmpresaCarta empresaDaGerencia(TdtmGerencia* g)
{
    EmpresaCarta e;
    if (!g || !g->tblEmpresa.Active() || g->tblEmpresa.IsEmpty())
        return e;
    auto campo = [&](const char* nome) { return g->tblEmpresa.FieldByName(QLatin1String(nome)).AsString(); };
    e.nome = campo("NOME");
    e.endereco = campo("ENDERECO");
    e.uf = campo("UF");
    // The company record keeps its town as "town - UF": the letter prints the state apart.
    e.cidade = campo("CIDADEUF").trimmed();
    if (!e.uf.isEmpty() && e.cidade.endsWith(QStringLiteral(" - ") + e.uf.trimmed())) e.cidade.chop(e.uf.trimmed().size() + 3);
    e.cep = campo("CEP");
    e.cnpj = campo("CNPJ");
    e.ie = campo("IE");
    e.fone = campo("FONE1");
    return e;
}

TqrpCartas::TqrpCartas(Leitura receber, EmpresaCarta empresa) : m_receber(receber), m_empresa(std::move(empresa)) {}

Document TqrpCartas::prnModeloG(const OpcoesCartas& o, const QDate& hoje)
{
    FiltroClientes fc = o.clientes;
    fc.codigo.reset();
    fc.ordemNome = false;
    FiltroTitulos ft;
    ft.vencidosAntes = o.vencidosAntes;
    const QList<Cliente> lista = clientes(m_receber, fc);
    const QHash<int, QList<Titulo>> titulos = titulosAbertos(m_receber, fc, ft);
    const QString texto = textoDaCarta(m_receber, o.carta);

    Document doc;
    doc.title = QStringLiteral("Cartas");
    double y = 0;  // double: millimetres and points on the page
    auto pagina = [&] {
        doc.addPage();
        doc.addText({105, 10}, m_empresa.nome, arial(9, true), Align::Center);
        doc.addText({kEsquerda, 15}, m_empresa.endereco, arial(8));
        doc.addText({kEsquerda, 19}, m_empresa.cidade + QStringLiteral("  ") + m_empresa.uf + QStringLiteral("  ") + m_empresa.cep, arial(8));
        doc.addText({kEsquerda, 23},
                    QStringLiteral("CNPJ: ") + m_empresa.cnpj + QStringLiteral("   IE: ") + m_empresa.ie + QStringLiteral("   Fone: ") + m_empresa.fone,
                    arial(8));
        doc.addRule({kEsquerda, 28}, {kDireita, 28});
        y = 31;
    };
    auto cabecalhoLista = [&] {
        for (const Coluna& c : kColunas)
            doc.addText({c.x, y}, QString::fromUtf8(c.titulo), arial(8, true), c.a);
        y += kLinha;
        doc.addRule({kEsquerda, y}, {kDireita, y});
        y += 1;
    };
    for (const Cliente& c : lista) {
        pagina();
        doc.addText({kEsquerda, y}, QStringLiteral("Para:"), arial(8, true));
        doc.addText({kEsquerda + 12, y}, c.nome, arial(8));
        doc.addText({kEsquerda + 12, y + 4}, c.endereco, arial(8));
        doc.addText({kEsquerda + 12, y + 8}, c.bairro + QStringLiteral("   ") + c.cep, arial(8));
        doc.addText({kEsquerda + 12, y + 12}, c.uf.isEmpty() ? c.cidade : c.cidade + QStringLiteral(" - ") + c.uf, arial(8));
        y += 22;
        doc.addTextBox(QRectF(kEsquerda, y, kDireita - kEsquerda, 70), texto, arial(10));
        y += 73;
        doc.addRule({kEsquerda, y}, {kDireita, y});
        y += 2;
        doc.addText({kEsquerda, y}, QStringLiteral("PARCELAS EM ATRASO"), arial(9, true));
        y += 6;
        cabecalhoLista();
        Decimal pendente, juros, corrigidoTotal;
        for (const Titulo& t : titulos.value(c.codigo)) {
            if (y + kLinha > kFimPagina - 12) {
                pagina();
                cabecalhoLista();
            }
            QStringList v{t.nroTit, QString::number(t.nroPar), data(t.emissao), data(t.vencimento), QString(), valor(t.saldo), QString(), QString(), QString()};
            pendente += t.saldo;
            const int dias = int(t.vencimento.daysTo(hoje));
            if (dias > 0) {
                const Decimal taxa = o.taxa > Decimal() ? o.taxa : t.taxa;
                const Decimal juro = corrigido(o.juros, t.saldo, dias, taxa) - t.saldo;
                v[4] = QString::number(dias);
                v[6] = valor(taxa);
                v[7] = valor(juro);
                v[8] = valor(t.saldo + juro);
                juros += juro;
                corrigidoTotal += t.saldo + juro;
            }
            for (int i = 0; i < 9; ++i)
                doc.addText({kColunas[i].x, y}, v[i], arial(8), kColunas[i].a);
            y += kLinha;
        }
        if (y + 8 > kFimPagina) {
            pagina();
            cabecalhoLista();
        }
        doc.addRule({kEsquerda, y}, {kDireita, y});
        y += 1;
        doc.addText({kEsquerda, y}, QStringLiteral("T o t a i s --->"), arial(9, true));
        doc.addText({kColunas[5].x, y}, valor(pendente), arial(8, true), Align::Right);
        doc.addText({kColunas[7].x, y}, valor(juros), arial(8, true), Align::Right);
        doc.addText({kColunas[8].x, y}, valor(corrigidoTotal), arial(8, true), Align::Right);
    }
    // A run in which no customer passes the filters shows an empty page.
    if (doc.pages.empty())
        doc.addPage();
    return doc;
}

Document TqrpCartas::prnModeloAuto_credito(const QString& texto)
{
    Document doc;
    doc.title = QString::fromUtf8("Autorização de crédito");
    doc.addPage();
    FontSpec f = arial(10);
    doc.addTextBox(QRectF(kEsquerda, 10, kDireita - kEsquerda, 270), texto, f);
    return doc;
}

Document montaCartas(Leitura receber, TdtmGerencia* gerencia, const OpcoesCartas& o, const QDate& hoje)
{
    return TqrpCartas(receber, empresaDaGerencia(gerencia)).prnModeloG(o, hoje);
}

void mostraCartas(const Document& doc)
{
    vk::report::PreviewWindow janela(doc);
    vk::ui::execModal(janela);
}

} // namespace vk::relatorios::receber
