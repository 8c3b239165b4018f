#include "DiarioAuxiliar.h"

#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>

namespace vk::relatorios::receber {

namespace {

// "Saldo " + the balance, " C" when credits cover the debits, else " D".
QString saldo(const vk::Decimal& creditos, const vk::Decimal& debitos)
{
    return creditos >= debitos ? QStringLiteral("Saldo ") + valor(creditos - debitos) + QStringLiteral(" C")
                               : QStringLiteral("Saldo ") + valor(debitos - creditos) + QStringLiteral(" D");
}

QString doisDigitos(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

bool imprimeDiarioAuxiliar(Molde& m, Leitura l, const OpcoesDiario& o, const QDate& hoje)
{
    const FiltroDiario& f = o.filtro;
    const bool relatorio = !o.totalizador;
    const QStringList titulo{
        m.linhaTitulo({{135, QStringLiteral("  Periodo de: ") + data(f.de) + QStringLiteral(" a ") + data(f.ate) + QStringLiteral("  "), D}}),
        m.linhaTitulo({{1, QStringLiteral("Cliente"), E},
                       {53, QString::fromUtf8("Título"), E},
                       {75, QStringLiteral("Parcela"), E},
                       {95, QStringLiteral("Valor"), D},
                       {102, QStringLiteral("Historico"), E}}),
        QString(135, QLatin1Char('-'))};
    if (!m.abre(135, QString::fromUtf8("Diário auxiliar"), titulo, hoje))
        return false;
    const QList<PagamentoDiario> pagamentos = pagamentosDiario(l, f);
    const QList<TituloDiario> titulos = titulosDiario(l, f);
    qsizetype ip = 0, it = 0;
    vk::Decimal creditos, debitos, desconto;
    for (QDate dia = f.de; dia <= f.ate; dia = dia.addDays(1)) {
        m.passo();
        bool cabecalho = true;
        auto cabecalhoDoDia = [&] {
            if (!cabecalho)
                return;
            cabecalho = false;
            m.TestaEnd(1);
            m.em(1, QStringLiteral(" Dia: ") + data(dia));
            m.imprime();
        };
        // A payment ("C") or a title ("D") line.
        auto linha = [&](int codigo, const QString& nome, const QString& titulo, int parcela, const vk::Decimal& v, const char* marca,
                         const QString& historico) {
            cabecalhoDoDia();
            m.TestaEnd(1);
            m.em(1, n(codigo));
            m.em(10, nome);
            m.em(53, titulo);
            m.em(75, doisDigitos(parcela));
            m.ate(95, valor(v) + QLatin1String(marca));
            m.em(102, historico);
            m.imprime();
        };
        vk::Decimal cre, deb, desc;
        // Payments of the day come before its titles.
        for (; ip < pagamentos.size() && pagamentos.at(ip).data == dia; ++ip) {
            const PagamentoDiario& x = pagamentos.at(ip);
            if (relatorio)
                linha(x.codigo, x.nome, x.nroTit, x.nroPar, x.pago, " C", QStringLiteral("Pagamento de parcela"));
            desc += x.desconto;
            cre += x.pago;
        }
        QString ultimoTitulo;
        int ultimoCliente = 0;
        for (; it < titulos.size() && titulos.at(it).emissao == dia; ++it) {
            const TituloDiario& x = titulos.at(it);
            // A title of one customer once a day, however its instalments stand.
            if (x.nroTit == ultimoTitulo && x.codigo == ultimoCliente)
                continue;
            ultimoTitulo = x.nroTit;
            ultimoCliente = x.codigo;
            if (relatorio)
                linha(x.codigo, x.nome, x.nroTit, x.totPar, x.valor, " D", QString::fromUtf8("Emissao de título"));
            deb += x.valor;
        }
        if (cre > vk::Decimal() || deb > vk::Decimal()) {
            m.TestaEnd(1);
            m.ate(50, QStringLiteral("Total do dia ") + data(dia));
            m.ate(65, QStringLiteral("Desc. ") + valor(desc));
            m.ate(85, QStringLiteral("Credor ") + valor(cre));
            m.ate(110, QStringLiteral("Devedor ") + valor(deb));
            m.ate(133, saldo(cre, deb));
            m.imprime();
            if (relatorio)
                m.regua();
        }
        creditos += cre;
        debitos += deb;
        desconto += desc;
    }
    m.TestaEnd(1);
    if (!relatorio) {
        m.branco();
        m.regua();
    }
    m.ate(50, QStringLiteral("Total nas datas ") + data(f.de) + QStringLiteral(" a ") + data(f.ate));
    m.ate(65, QStringLiteral("Desc ") + valor(desconto));
    m.ate(85, QStringLiteral("Credor ") + valor(creditos));
    m.ate(110, QStringLiteral("Devedor ") + valor(debitos));
    m.ate(133, saldo(creditos, debitos));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::receber
