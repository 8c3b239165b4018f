#include "DocumentosAuxiliares.h"

#include <base/ValorPorExtenso.h>
#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <platform/ui/NumberFormat.h>

#include <QRegularExpression>

#include <initializer_list>

namespace vk::notas {

namespace {

struct Texto {
    int coluna;
    QString texto;
    const char* alinhamento = "E";
};

// One line of the report: the texts in order, a later one over an earlier where they meet.
void linha(TfrmRdp& rdp, int l, std::initializer_list<Texto> textos)
{
    for (const Texto& t : textos) rdp.RDPAjustaLinha(t.coluna, t.texto, QLatin1String(t.alinhamento));
    rdp.RDPPrintAjuste(l);
}

struct Linha {
    QVariantMap v;
    QString t(const char* c) const { return v.value(QLatin1String(c)).toString().trimmed(); }
    vk::Decimal d(const char* c) const { return vk::decimalOf(v.value(QLatin1String(c))).value_or(vk::Decimal()); }
    QString data(const char* c) const { return v.value(QLatin1String(c)).toDate().toString(QStringLiteral("dd/MM/yyyy")); }
};

QString dinheiro(const vk::Decimal& d) { return vk::ui::formatNumber(d, 2, vk::ui::NumberFormat{}); }
// "#0.00": no thousands separator.
QString simples(const vk::Decimal& d) { return dinheiro(d).remove(QLatin1Char('.')); }
// A number as a plain decimal text.
QString numero(const vk::Decimal& d) { return vk::ui::formatNumber(d, -1, vk::ui::NumberFormat{}).remove(QLatin1Char('.')); }

// What the documents read of the invoice.
struct Dados {
    Linha nota, natureza, cliente, obs;
    QList<Linha> itens;
    QList<Linha> produtos;
    QList<Linha> titulos;
};

bool le(const Contexto& ctx, const NotaDocumento& n, Dados& d)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    d.nota.v = api.primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i AND COD_CLI = :c"),
                                 {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("i"), n.integrador}, {QStringLiteral("c"), n.codCli}});
    if (d.nota.v.isEmpty()) return false;
    d.natureza.v = api.primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :n"), {{QStringLiteral("n"), d.nota.v.value(QStringLiteral("COD_NAT"))}});
    d.obs.v = api.primeiraLinha(QStringLiteral("OBSCORPONOTA"), QStringLiteral("NRO_VEN = :v AND NRO_NOTA = :v AND COD_CLI = :c"),
                                {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("c"), n.codCli}});
    for (const QVariantMap& i : api.linhas(QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v AND INTEGRADOR = :i"),
                                           {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("i"), n.integrador}}, QStringLiteral("CONTROL, NRO_ITEM"))) {
        d.itens << Linha{i};
        d.produtos << Linha{api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :p"), {{QStringLiteral("p"), i.value(QStringLiteral("COD_MER"))}})};
    }
    if (TdtmReceber* r = ctx.atual(&Contexto::receber)) {
        r->dtmConectBanco(true);
        d.cliente.v = r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), n.codCli}});
        for (const QVariantMap& t : r->linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("TIPO_OP = 'NF' AND NUMERO_OP = :v AND COD_CLI = :c"),
                                              {{QStringLiteral("v"), n.nroVen}, {QStringLiteral("c"), n.codCli}}, QStringLiteral("NRO_PAR")))
            d.titulos << Linha{t};
    }
    return true;
}

QString documentoCliente(const Linha& c)
{
    return c.t("TIPOCLI") == QLatin1String("J") ? QStringLiteral("CNPJ: ") + c.t("CNPJ") : QStringLiteral("CPF: ") + c.t("CPF");
}

QString textoFrete(const QString& f)
{
    static const QMap<QString, QString> t{{QStringLiteral("1"), QStringLiteral("1 - Emitente")},
                                          {QStringLiteral("2"), QStringLiteral("2 - Destinatario")},
                                          {QStringLiteral("3"), QStringLiteral("3 - Terceiro")},
                                          {QStringLiteral("9"), QStringLiteral("9 - Sem frete")}};
    return t.value(f);
}

} // namespace

EmpresaDocumento empresaDoContexto(const Contexto& ctx)
{
    EmpresaDocumento e;
    TdtmGerencia* g = ctx.atual(&Contexto::gerencia);
    if (!g || !g->tblEmpresa.Active() || g->tblEmpresa.IsEmpty()) return e;
    const auto c = [g](const char* n) { return g->tblEmpresa.FieldByName(QLatin1String(n)).AsString().trimmed(); };
    e = {c("NOME"), c("ENDERECO"), c("CIDADEUF"), c("CEP"), c("CNPJ"), c("IE"), c("BAIRRO")};
    return e;
}

bool PrintNotaCopia(TfrmRdp& rdp, const Contexto& ctx, const EmpresaDocumento& empresa, const NotaDocumento& n, bool preview, const QDate& hoje)
{
    Dados d;
    if (!le(ctx, n, d)) return false;
    rdp.RDPAbrir(preview, 6, 135, 1, 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The instalment lines, three titles each.
    QStringList faturas;
    for (int i = 0; i < d.titulos.size(); i += 3) {
        QString l;
        for (int k = i; k < qMin(i + 3, int(d.titulos.size())); ++k) {
            const Linha& t = d.titulos.at(k);
            l += QStringLiteral("       ") + t.t("NRO_PAR").rightJustified(2) + QStringLiteral(" - ") + t.data("DATA_VEN") +
                 simples(t.d("VLR_PAR")).rightJustified(8);
        }
        faturas << l;
    }
    const int f = faturas.isEmpty() ? 0 : int(faturas.size()) + 1;
    const Linha& nt = d.nota;
    const Linha& c = d.cliente;
    const auto cabecalho = [&] {
        linha(rdp, 1, {{45, empresa.nome}});
        linha(rdp, 3, {{5, QStringLiteral("       Romaneio/Nota: ") + nt.t("NRO_VEN") + QStringLiteral(" / ") + nt.t("NRO_NOTA")},
                       {70, nt.t("TIPO_NOTA") == QLatin1String("S") ? QStringLiteral("Saida de produtos") : QStringLiteral("Entrada de produtos")}});
        linha(rdp, 4, {{5, QStringLiteral("           CFOP: ") + d.natureza.t("CFOP") + QStringLiteral(" / ") + d.natureza.t("NOM_NAT")}});
        linha(rdp, 5, {{5, QStringLiteral("        Emissao: ") + nt.data("DATA_EMI")}});
        linha(rdp, 7, {{5, QStringLiteral(" Cliente: ") + c.t("NOME")}, {70, documentoCliente(c)}});
        linha(rdp, 8, {{5, QStringLiteral("Endereco: ") + c.t("ENDERECO") + QStringLiteral("   Bairro: ") + c.t("BAIRRO") + QStringLiteral("   Cep: ") + c.t("CEP")}});
        linha(rdp, 9, {{5, QStringLiteral("  Cidade: ") + c.t("CIDADE") + QStringLiteral("   UF: ") + c.t("UF") + QStringLiteral("   Fone: ") + c.t("FONE1")}});
        for (int i = 0; i < faturas.size(); ++i) {
            if (i == 0) linha(rdp, 11, {{1, QStringLiteral("Faturas")}, {10, faturas.at(i)}});
            else linha(rdp, 11 + i, {{10, faturas.at(i)}});
        }
        linha(rdp, 11 + f, {{1, QStringLiteral("Codigo")}, {22, QStringLiteral("Mercadoria")}, {109, QStringLiteral("Quantidade"), "D"},
                            {119, QStringLiteral("Unitario"), "D"}, {130, QStringLiteral("Sub Total"), "D"}, {135, QStringLiteral("ICMS"), "D"}});
        linha(rdp, 12 + f, {{1, QString(135, QLatin1Char('-'))}});
    };
    const auto rodape = [&](bool final) {
        linha(rdp, 34 + f, {{1, QString(130, QLatin1Char('-'))}});
        if (!final) {
            const QString m = QStringLiteral("****.**");
            for (int l : {37, 40}) linha(rdp, l + f, {{7, m, "D"}, {17, m, "D"}, {37, m, "D"}, {55, m, "D"}, {73, m, "D"}});
            rdp.NovaPagina();
            return;
        }
        linha(rdp, 36 + f, {{20, QStringLiteral("Base ICMS"), "D"}, {40, QStringLiteral("Valor ICMS"), "D"}, {60, QStringLiteral("Base ICMS Subst."), "D"},
                            {90, QString::fromUtf8("Valor ICMS Substituição"), "D"}, {130, QStringLiteral("Total dos produtos"), "D"}});
        linha(rdp, 37 + f, {{20, dinheiro(nt.d("BASE_ICMS")), "D"}, {40, dinheiro(nt.d("VLR_ICMS")), "D"}, {60, dinheiro(nt.d("BASE_ICMS_S")), "D"},
                            {90, dinheiro(nt.d("VLR_ICMS_S")), "D"}, {130, dinheiro(nt.d("VLR_PRO")), "D"}});
        linha(rdp, 39 + f, {{20, QStringLiteral("Frete"), "D"}, {40, QStringLiteral("Seguro"), "D"}, {60, QStringLiteral("Outras Despesas"), "D"},
                            {90, QStringLiteral("IPI"), "D"}, {130, QStringLiteral("Total da nota"), "D"}});
        linha(rdp, 40 + f, {{20, dinheiro(nt.d("VLR_FRE")), "D"}, {40, dinheiro(nt.d("VLR_SEG")), "D"}, {60, dinheiro(nt.d("VLR_OUT")), "D"},
                            {90, dinheiro(nt.d("VLR_IPI")), "D"}, {130, dinheiro(nt.d("VLR_TOTAL")), "D"}});
        const Linha& o = d.obs;
        linha(rdp, 42 + f, {{5, QStringLiteral("Transportador")}, {60, QStringLiteral("Frete")}});
        linha(rdp, 43 + f, {{5, o.t("NOM_TRA")}, {60, textoFrete(o.t("FRE_CTA"))}, {70, o.t("PLA_VEI")}, {80, o.t("UF_TRA")}, {90, o.t("CNPJ_CPF_TRA")}});
        linha(rdp, 44 + f, {{5, o.t("END_TRA")}, {60, o.t("CID_TRA")}, {90, o.t("UF_TRA")}, {95, o.t("IE_TRA")}});
        linha(rdp, 46 + f, {{5, numero(o.d("QUANTIDADE"))}, {15, o.t("ESPECIE")}, {40, o.t("MARCA")}, {60, o.t("NUMERO")},
                            {75, numero(o.d("PESO_BRUTO"))}, {90, numero(o.d("PESO_LIQUIDO"))}});
        const QStringList obs = o.v.value(QStringLiteral("OBS_GERAL")).toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        int l = 48 + f;
        for (const QString& t : obs) {
            if (l > 63) break;
            linha(rdp, l++, {{5, t}});
        }
    };
    cabecalho();
    int l = 13 + f, naPagina = 0;
    for (int i = 0; i < d.itens.size(); ++i) {
        if (naPagina == 20) {
            rodape(false);
            cabecalho();
            l = 13 + f;
            naPagina = 0;
        }
        const Linha& it = d.itens.at(i);
        const Linha& p = d.produtos.at(i);
        linha(rdp, l++, {{1, it.t("COD_MER") + QStringLiteral(" - ") + p.t("COD_BAR")},
                         {22, p.t("NOM_MER") + QStringLiteral(" - ") + it.t("LINHA_LIVRE1") + QLatin1Char(' ') + it.t("GRADE")},
                         {105, numero(it.d("QTD_MER")), "D"},
                         {107, p.t("UNI_MER")},
                         {119, dinheiro(it.d("VLR_UNI")), "D"},
                         {130, dinheiro(it.d("SUB_TOT")), "D"},
                         {135, numero(it.d("P_ICMS")), "D"}});
        ++naPagina;
    }
    rodape(true);
    rdp.RDPFechar();
    return true;
}

bool PrintNotaAuto(TfrmRdp& rdp, const Contexto& ctx, const NotaDocumento& n, bool preview, const QDate& hoje)
{
    Dados d;
    if (!le(ctx, n, d)) return false;
    rdp.RDPAbrir(preview, 6, 80, 1, 33, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    const Linha& nt = d.nota;
    const Linha& c = d.cliente;
    const auto cabecalho = [&] {
        linha(rdp, 1, {{10, QStringLiteral("A U T O R I Z A C A O   D E   E N T R E G A ")}, {80, QStringLiteral("Autorizacao: ") + nt.t("NRO_VEN"), "D"}});
        linha(rdp, 2, {{1, QStringLiteral(" Cliente: ") + c.t("NOME")}, {80, QStringLiteral("Entrega: ") + nt.data("DATA_EMI"), "D"}});
        linha(rdp, 3, {{1, QStringLiteral("Endereco: ") + c.t("ENDERECO") + QStringLiteral("   Bairro: ") + c.t("BAIRRO")},
                       {80, QStringLiteral("Nota Fiscal: ") + nt.t("NRO_NOTA"), "D"}});
        linha(rdp, 4, {{1, QStringLiteral("  Cidade: ") + c.t("CIDADE") + QStringLiteral("   UF: ") + c.t("UF") + QStringLiteral("   Cep: ") + c.t("CEP") +
                               QStringLiteral("   Fone: ") + c.t("FONE1")}});
        linha(rdp, 5, {{1, QString::fromUtf8("Código")}, {9, QStringLiteral("Produto")}, {60, QStringLiteral("Quantidade"), "D"},
                       {70, QString::fromUtf8("Unitário"), "D"}, {80, QStringLiteral("Subtotal"), "D"}});
        linha(rdp, 6, {{1, QString(80, QLatin1Char('-'))}});
    };
    cabecalho();
    int l = 7, naPagina = 0;
    for (int i = 0; i < d.itens.size(); ++i) {
        if (naPagina == 19) {
            rdp.NovaPagina();
            cabecalho();
            l = 7;
            naPagina = 0;
        }
        const Linha& it = d.itens.at(i);
        const Linha& p = d.produtos.at(i);
        linha(rdp, l++, {{1, it.t("COD_MER")},
                         {8, (p.t("NOM_MER") + QStringLiteral(" - ") + it.t("LINHA_LIVRE1")).leftJustified(41, QLatin1Char(' '), true)},
                         {50, p.t("UNI_MER").leftJustified(2, QLatin1Char(' '), true)},
                         {60, numero(it.d("QTD_MER")), "D"},
                         {70, dinheiro(it.d("VLR_UNI")), "D"},
                         {80, dinheiro(it.d("SUB_TOT")), "D"}});
        ++naPagina;
    }
    linha(rdp, 26, {{1, QString(80, QLatin1Char('-'))}});
    linha(rdp, 27, {{5, QString::fromUtf8("Observações    Não recebemos DEVOLUCÃO de mercadorias")}, {80, dinheiro(nt.d("VLR_PRO")), "D"}});
    linha(rdp, 30, {{1, QString(40, QLatin1Char('-'))}, {80, QString(40, QLatin1Char('-')), "D"}});
    linha(rdp, 31, {{1, c.t("NOME")}, {80, QStringLiteral("Encarregado pela entrega"), "D"}});
    rdp.RDPFechar();
    return true;
}

QString PrintNotaProm(TfrmRdp& rdp, const Contexto& ctx, const EmpresaDocumento& e, const NotaDocumento& n, const vk::Decimal& valor, bool preview,
                      const QDate& hoje)
{
    Dados d;
    if (!le(ctx, n, d)) return QString::fromUtf8("Nota não tem parcelamento!");
    if (d.titulos.isEmpty()) return QString::fromUtf8("Nota não tem parcelamento!");
    const QDate vencimento = d.titulos.first().v.value(QStringLiteral("DATA_VEN")).toDate();
    const Linha& c = d.cliente;
    rdp.RDPAbrir(preview, 6, 80, 1, 33, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    const QString w = ValorPorExtenso(valor) + QString(QStringLiteral(" *")).repeated(80);
    linha(rdp, 4, {{10, QStringLiteral(" Empresa:  ") + e.nome}});
    linha(rdp, 5, {{10, QString::fromUtf8("Endereço:  ") + e.endereco}});
    linha(rdp, 6, {{21, e.cidadeUf}});
    linha(rdp, 7, {{10, QStringLiteral("   CNPJ:   ") + e.cnpj}, {45, QStringLiteral("IE:   ") + e.ie}});
    rdp.RDPLinha(9, 1, false, QStringLiteral("E"), QString(80, QLatin1Char('-')));
    linha(rdp, 10, {{15, QStringLiteral("N O T A   P R O M I S S O R I A ")}});
    rdp.RDPLinha(11, 15, false, QStringLiteral("E"), QString(31, QLatin1Char('-')) + DataPorExtenso(QStringLiteral(" VENCIMENTO"), vencimento));
    linha(rdp, 13, {{80, QStringLiteral("R$ ") + dinheiro(valor), "D"}});
    linha(rdp, 15, {{18, QStringLiteral("Numero: ") + d.nota.t("NRO_NOTA")}});
    linha(rdp, 17, {{5, QStringLiteral("Aos") + DataPorExtenso(QString(), d.nota.v.value(QStringLiteral("DATA_EMI")).toDate()) +
                            QStringLiteral("pagarei por esta unica via de NOTA PROMISSORIA a ")}});
    linha(rdp, 18, {{5, e.nome + QStringLiteral(" CNPJ: ") + e.cnpj + QStringLiteral(" ou a sua ordem a ")}});
    linha(rdp, 19, {{5, QStringLiteral("garantia de ") + w.left(60)}});
    linha(rdp, 20, {{5, w.mid(60, 75)}});
    linha(rdp, 21, {{5, QStringLiteral("em moeda corrente deste pais, e por qualquer atraso que ocorrer pagar")}});
    linha(rdp, 22, {{5, QStringLiteral("mais juro de mora de 40% ao ano.")}});
    linha(rdp, 24, {{65, DataPorExtenso(e.cidadeUf + QLatin1Char(','), vencimento), "D"}});
    rdp.RDPLinha(26, 5, false, QStringLiteral("E"), QString(60, QLatin1Char('-')));
    linha(rdp, 27, {{5, QStringLiteral("Cliente: ") + c.t("NOME")}});
    linha(rdp, 28, {{5, QStringLiteral("Endereco: ") + c.t("ENDERECO") + QStringLiteral(" Bairro: ") + c.t("BAIRRO")}});
    linha(rdp, 29, {{5, documentoCliente(c)}});
    linha(rdp, 31, {{79, QStringLiteral("Republica Federativa do Brasil"), "D"}});
    rdp.RDPFechar();
    return {};
}

QList<vk::duplicata::TituloDuplicata> titulosDuplicata(const Contexto& ctx, const EmpresaDocumento& e, const NotaDocumento& n)
{
    QList<vk::duplicata::TituloDuplicata> r;
    Dados d;
    if (!le(ctx, n, d)) return r;
    const Linha& c = d.cliente;
    const bool juridica = c.t("TIPOCLI") == QLatin1String("J");
    for (const Linha& t : d.titulos) {
        vk::duplicata::TituloDuplicata x;
        x.empresa = e.nome;
        x.endEmpresa = e.endereco;
        x.cidadeEmpresa = QStringLiteral("CEP: ") + e.cep + QLatin1Char(' ') + e.cidadeUf;
        x.cnpj = QStringLiteral("Cnpj: ") + e.cnpj;
        x.ieEmpresa = QStringLiteral("IE: ") + e.ie;
        x.codCli = n.codCli;
        x.nomCli = c.t("NOME");
        x.emissao = t.v.value(QStringLiteral("DATA_EMI")).toDate();
        x.parcela = t.v.value(QStringLiteral("NRO_PAR")).toInt();
        x.vlrPar = t.d("VLR_PAR");
        x.vencimento = t.v.value(QStringLiteral("DATA_VEN")).toDate();
        x.titulo = t.t("NRO_TIT");
        x.endCli = c.t("ENDERECO") + QStringLiteral(" CEP: ") + c.t("CEP");
        x.cidCli = c.t("CIDADE") + QStringLiteral(" / ") + c.t("UF");
        x.praca = e.cidadeUf;
        x.taxaJuro = t.d("TAX_JDIA");
        x.cnpjCli = juridica ? c.t("CNPJ") : c.t("CPF");
        x.ieCli = juridica ? c.t("IE") : c.t("IDENTIDADE");
        const QString extenso = ValorPorExtenso(x.vlrPar);
        x.vlrExt = extenso.left(60);
        x.vlrExt2 = extenso.mid(60, 20);
        r << x;
    }
    return r;
}

vk::report::Document printetiquetasTransp(const Contexto& ctx, const EmpresaDocumento& e, const NotaDocumento& n)
{
    Dados d;
    le(ctx, n, d);
    vk::report::Document doc;
    doc.title = QStringLiteral("Etiquetas para o transportador");
    doc.addPage();
    // Arial 16 at the form's pixel positions (96 a inch), left edge 76 unless given.
    const auto px = [](double p) { return p * 25.4 / 96.0; };
    const auto texto = [&](double esquerda, double topo, const QString& t, bool negrito = false, bool sublinhado = false) {
        vk::report::FontSpec f;
        f.family = QStringLiteral("Arial");
        f.pointSize = 16;
        f.bold = negrito;
        f.underline = sublinhado;
        doc.addText(QPointF(px(esquerda), px(topo)), t, f);
    };
    texto(76, 22, QStringLiteral("REMETENTE:"), true, true);
    texto(76, 61, e.nome, true);
    texto(76, 88, QStringLiteral("CNPJ:"));
    texto(141, 88, e.cnpj);
    texto(76, 115, QStringLiteral("END.:"));
    texto(141, 115, e.endereco);
    texto(76, 142, QStringLiteral("BAIRRO:"));
    texto(168, 142, e.bairro);
    texto(76, 169, e.cidadeUf);
    texto(76, 193, QStringLiteral("CEP:"));
    texto(131, 193, e.cep);
    texto(76, 246, QStringLiteral("NFE: ") + d.nota.t("NRO_NOTA"), true);
    texto(76, 306, QString::fromUtf8("DESTINATÁRIO:"), true, true);
    const Linha& c = d.cliente;
    if (!c.v.isEmpty()) {
        texto(76, 346, c.t("NOME"), true);
        texto(76, 373, QStringLiteral("CPF/CNPJ: ") + (c.t("TIPOCLI") == QLatin1String("J") ? c.t("CNPJ") : c.t("CPF")));
        texto(76, 401, QStringLiteral("END.: ") + c.t("ENDERECO"));
        texto(76, 428, QStringLiteral("BAIRRO: ") + c.t("BAIRRO"));
        texto(76, 456, c.t("CIDADE") + QStringLiteral(" - ") + c.t("UF"));
        texto(76, 485, QStringLiteral("CEP: ") + c.t("CEP"));
    }
    return doc;
}

} // namespace vk::notas
