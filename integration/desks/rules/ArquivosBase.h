#pragma once
// The files built once for all desks in the base folder: Mercadorias (.txt and .dbf), Clientes
// (.txt and .dbf), ImpostoMer.txt, SenhaCli.txt, Cabecalho.txt and configFrente.ini.
#include "ArquivosCaixa.h"

#include "data/Contexto.h"

#include <QStringList>
#include <functional>

class TdtmReceber;
class ConfigGeralStore;
namespace vk::dbf {
class Table;
}

namespace vk::caixas {

struct OpcoesBase {
    QDate hoje = QDate::currentDate();
    bool enviaSemValor = false; // "Enviar mercadorias sem valor de venda"
    bool abertura = true;       // SenhaCli.txt carries the card number at opening
    // National approximate tax burden of an NCM code on a value of 100.
    std::function<vk::Decimal(const QString& ncm)> impostoAproximado;
};

// "<overdue>^<total>" with decimal points: the customer's open balance in CONTASARECEBER, the
// overdue part only when setting chk_Envia_Sldo_cli holds exactly "SIM" (due up to today minus
// the tolerance days). Values bound, never spliced.
QString LoadValorDebito(TdtmReceber& receber, ConfigGeralStore& config, int codCliente, int diasTolerancia,
                        const QDate& hoje);
// The customer's RENDA_C when above zero, else the general setting edtDiasToler.
int DiasTolerancia(ConfigGeralStore& config, const vk::Decimal& rendaC);

QList<ProdutoCaixa> ProdutosParaCaixa(const Contexto& ctx, bool enviaSemValor);
QList<ClienteCaixa> ClientesParaCaixa(const Contexto& ctx, const QDate& hoje);
EmpresaCaixa EmpresaAtual(const Contexto& ctx);
OpcoesFrente OpcoesDaFrente(const Contexto& ctx);

// Rebuilds a table of the folder (found without regard to case): a copy beside it is emptied (the
// header kept), `preenche` appends its rows, and the copy replaces the table only when it threw
// nothing; otherwise the table stays as it was. False with the table and the reason in `erros`.
bool PreencheTabela(const QString& pasta, const QString& nome, QStringList& erros,
                    const std::function<void(vk::dbf::Table&)>& preenche = {});
// One row of a table being filled: a value the table refuses is thrown again naming the row
// (`qual`: "Cliente 7 (Maria)").
void LinhaDaTabela(const QString& qual, const std::function<void()>& grava);

// Mercadorias.txt and ImpostoMer.txt of the products sent; Clientes.txt and SenhaCli.txt of the
// active customers (SenhaCli.txt with the card number at opening). The product and customer
// files start with the marker: rows ("VKQ000"), or, when `marcaVazio` and there are none, the
// emptied one. The errors name each file that could not be written.
QStringList CreateTxtMercadoria(const QList<ProdutoCaixa>& produtos, const QString& pasta, const OpcoesBase& opcoes, bool marcaVazio);
QStringList CreateTxtCliente(const QList<ClienteCaixa>& clientes, const QString& pasta, const OpcoesBase& opcoes, bool marcaVazio);

// Writes every base file in `pastaBase`; the tables Mercadorias.dbf and Clientes.dbf must be there
// (the desk program's templates). The errors name each file that could not be written.
QStringList GeraArquivosBase(const Contexto& ctx, const QString& pastaBase, const OpcoesBase& opcoes);

} // namespace vk::caixas
