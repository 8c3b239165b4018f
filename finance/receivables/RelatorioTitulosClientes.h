#pragma once
// "Títulos de clientes": customer by customer, the open and the received instalments of the
// receivables, with each customer's open total and the final open total (135 columns, text
// report). Read on the report connection, connected again for a fresh snapshot; every filter
// reaches the engine as a bound value.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <optional>

class TdtmReceber;
class TfrmRdp;

namespace vk::receber {

struct FiltroTitulosClientes {
    std::optional<int> codigo;             // "Código do cliente"
    std::optional<int> cliente;            // "Nome do cliente": the customer chosen
    std::optional<QString> numeroTitulo;   // "Número do título": by prefix
    std::optional<QDate> emissaoDe, emissaoAte;
    std::optional<vk::Decimal> valorParcela;
    std::optional<int> empresa;
    QString credito;                       // "1".."4"; empty for any
    std::optional<int> vendedor;
    QString ativo = QStringLiteral("A");   // "A", "I"; empty for either
    enum Situacao { Ambas, Ativas, Baixadas } situacao = Ambas;
    bool ordemCodigo = false;              // else by name
};

// The customer heading's text after "Cliente: ": the code right-aligned in 5 (a longer code
// whole), the credit status, the name in 40 and the telephone part in 35.
QString cabecalhoCliente(int codigo, const QString& credito, const QString& nome, const QString& fone);

// Prints through the text report (preview).
void imprimeTitulosClientes(TfrmRdp& rdp, TdtmReceber& receber, const FiltroTitulosClientes& f);

} // namespace vk::receber
