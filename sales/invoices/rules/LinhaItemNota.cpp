#include "LinhaItemNota.h"

#include <base/frmfuncvkq.h>

#include <algorithm>

namespace vk::notas {

using vk::Decimal;

Decimal precoDaTabela(const PrecosProduto& p, int tabela, bool quatroCasas)
{
    if (quatroCasas) return p.vlrVen4;
    switch (tabela) {
    case 2: return p.vlrVen2;
    case 3: return p.vlrVen3;
    case 4: return p.custoOpe;
    case 5: return p.vlrCom;
    case 6: return p.vlrCus;
    default: return p.vlrVen;
    }
}

QString nomeTabelaPreco(int tabela, const QStringList& nomesVenda)
{
    static const char* const padrao[] = {"Valor de venda", "Valor de venda 2", "Valor de venda mínimo", "Valor original",
                                         "Valor Compra", "Valor Custo"};
    if (tabela < 1 || tabela > 6) tabela = 1;
    QString nome = QString::fromUtf8(padrao[tabela - 1]);
    if (tabela <= 3 && tabela <= nomesVenda.size() && !nomesVenda.at(tabela - 1).trimmed().isEmpty())
        nome = nomesVenda.at(tabela - 1).trimmed();
    return QString::number(tabela) + QStringLiteral(" - ") + nome;
}

Decimal precoComDescontoCliente(const Decimal& preco, const Decimal& desconto)
{
    if (desconto > 0 && preco > 0) return ArredondaCasas(2, preco - PorCento(preco, desconto));
    return preco;
}

Decimal totalDoItem(const Decimal& qtd, const Decimal& unit, const Decimal& desconto, bool descontoEmValor)
{
    const Decimal bruto = ArredondaCasas(2, qtd * unit);
    return bruto - (descontoEmValor ? desconto : ArredondaCasas(2, PorCento(bruto, desconto)));
}

TotalDigitado ajustaTotalDigitado(const Decimal& qtd, const Decimal& unit, const Decimal& calculado, const Decimal& digitado)
{
    TotalDigitado r{unit, false};
    const auto unitDoTotal = [&] { return (qtd.isZero() || digitado.isZero()) ? Decimal(0) : digitado.divide(qtd, 4); };
    if (unit.isZero()) {
        r.vlrUni = unitDoTotal();
        r.zeraDesconto = true;
        return r;
    }
    // A cent either way is the rounding of a price typed by hand: the total stays as typed.
    const Decimal diferenca = (ArredondaCasas(3, calculado) - ArredondaCasas(3, digitado)).abs();
    if (diferenca.isZero() || diferenca == Decimal::parse(QStringLiteral("0.01"))) return r;
    r.vlrUni = unitDoTotal();
    r.zeraDesconto = true;
    return r;
}

VisaoCst edtcstcompra_Exit(ItemTributos& i, bool& atoC, const CampoCst& c)
{
    VisaoCst v;
    const QString regime = c.simples ? QStringLiteral("S") : QStringLiteral("N");
    int codigo = Cst_int_sem_origem(i.cst, regime);
    if (c.atoCooperativo && codigo != (c.simples ? 400 : 40)) {
        i.cst = c.simples ? QStringLiteral("0400") : QStringLiteral("040");
        atoC = true;
        codigo = c.simples ? 400 : 40;
    }
    const auto em = [codigo](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), codigo) != l.end(); };
    if (c.simples) {
        if (em({101, 102, 103, 300, 400})) {
            i.baseMva = i.pIcms = i.pIcmsSt = 0;
            v.icms = v.mva = v.st = false;
        } else if (em({201, 202, 203})) {
            v.baseIcms = true;
        } else if (codigo == 900) {
            v.baseIcms = true;
            i.pBaseIcm = 100;
            i.baseMva = i.pIcms = i.pIcmsSt = 0;
            i.chkDifalSt = c.difalIcmsSt;
            v.difalSt = c.difalIcmsSt;
        }
    } else {
        if (em({0, 20})) i.baseMva = 0;
        if (em({40, 41, 50})) i.baseMva = i.pIcms = i.pIcmsSt = 0;
        if (em({0, 20, 40, 41, 50, 51})) v.mva = v.st = false;
        if (em({30, 40, 41, 50, 51, 60})) v.icms = codigo == 51 && c.diferimento;
        if (em({20, 70})) v.baseIcms = true;
        if (em({2, 53, 61})) {
            // Single-phase ICMS: only the rate of the tax paid at the source.
            v.icms = v.mva = false;
            v.monofasico = true;
            i.pBaseIcm = 100;
            i.baseMva = i.pIcms = 0;
        }
    }
    return v;
}

QStringList verificaCabecalho(int natureza, int cliente, int vendedor, bool empresaMostrada, int empresa)
{
    QStringList r;
    if (natureza <= 0) r << kNaturezaNaoInformada;
    if (cliente <= 0) r << kClienteNaoInformado;
    if (vendedor <= 0) r << kVendedorNaoInformado;
    if (empresaMostrada && empresa <= 0) r << kEmpresaNaoInformada;
    return r;
}

QString perguntaEliminarItem(int codigo, const QString& nome)
{
    return QStringLiteral("Eliminar Item: ") + QString::number(codigo) + QStringLiteral(" - ") + nome + QStringLiteral(" ?");
}

} // namespace vk::notas
