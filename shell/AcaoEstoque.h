#pragma once
// Menu items of the stock entries made outside sales and purchases.

// Production of composite products (TROCAMERCADORIAS "PRODUCAO").
void AcaoProducaoEstoque();
// Stock losses and their opposite entries (TROCAMERCADORIAS "PERDAS"); the receivables module
// is opened for the screen when no other has it (customers' names).
void AcaoPerdasEstoque();
// The stock transfer orders between companies (PEDIDO_TROCA and their "TROCAS" lines).
void AcaoPedidosTroca();
// The group promotions (MERCADORIA_GRUPO_PROMOCAO) and their products' promotion marks.
void AcaoPromocoesGrupo();
// The look-ups of a serial number (SERIALNUMBER) and of product lots (LOTES_COMPRA); the
// receivables module is opened for them when no other has it (customers' names).
void AcaoConsultaSerial();
void AcaoConsultaLotes();
